/*
 * Answers in C++ the calls made by name on a Java remote-configuration class, with values taken
 * from a file, an optional source and hand-set overrides. A caller sets a listener, initializes
 * and fetches; the outcome reaches the listener later from a background job. Only a successful
 * fetch replaces the values that getConfigEntries reads. The static methods steer the same locked
 * state: they change the values, make fetches fail, hold answers back or break a read. Listener
 * and source are called without the lock taken here, since they run code of their own.
 */
#include "engine/remoteconfig/RemoteConfigClass.h"

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/diag/Debug.h"
#include "engine/native/JavaProxy.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/NativeDevice.h"
#include "engine/platform/Application.h"

namespace engine {
namespace {

struct Shared {
    std::recursive_mutex mutex;
    RemoteConfigClass::Record record;
    RemoteConfigClass::Source source;
    std::map<std::string, std::string> overrides;
    std::map<std::string, std::string> served;  // what getConfigEntries reads
    // Number of fetches still to fail, used up one by one as their answers are decided.
    int failNext = 0;
    bool held = false;
    bool breakRead = false;
    bool initialized = false;
    bool initializing = false;
    // Fetches asked before initialization finished; each gets its own answer once it has.
    int waitingForInit = 0;
    std::vector<std::function<void()>> heldAnswers;
    std::shared_ptr<JavaProxy> listener;
};

Shared& S() {
    static Shared s;
    return s;
}

std::string DefaultFile() {
    // With an empty data path this gives ./RemoteConfig/defaults.json, relative to the working
    // directory.
    const std::string& content = Application::dataPath();
    return (content.empty() ? std::string(".") : content) + "/RemoteConfig/defaults.json";
}

// Reads a JSON object of texts; false with the reason otherwise.
bool ParseValues(const std::string& text, std::map<std::string, std::string>& out, std::string& error) {
    // The last argument turns parse exceptions off; bad JSON comes back as a discarded value
    // instead.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    for (const auto& [k, v] : j.items()) {
        if (!v.is_string()) {
            error = "the value of '" + k + "' is not a text";
            return false;
        }
        // Members before a bad one are already in out when the read fails, so callers must drop
        // the map on false.
        out[k] = v.get<std::string>();
    }
    return true;
}

// Caller holds the lock: the file's values alone.
std::map<std::string, std::string> FileValues(std::string* error) {
    std::map<std::string, std::string> values;
    std::string why;
    // A file set by name and the default one differ when they cannot be opened: the first is an
    // error, while a missing default just means no values.
    const std::string file = S().record.valuesFile.empty() ? DefaultFile() : S().record.valuesFile;
    std::ifstream in(file);
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        if (!ParseValues(text.str(), values, why)) {
            if (error) *error = "Remote configuration file " + file + " is malformed: " + why;
            return {};
        }
    } else if (!S().record.valuesFile.empty()) {
        if (error) *error = "Remote configuration file " + file + " cannot be read";
    }
    return values;
}

// The source's values over the file's, the hand-set ones over both. The source may block (it can
// ask a server), so callers do not hold the lock.
std::map<std::string, std::string> Merge(std::map<std::string, std::string> values,
                                         const RemoteConfigClass::Source& source,
                                         const std::map<std::string, std::string>& overrides) {
    if (source) {
        const auto answer = source();
        // Read into a map of its own, so an answer that turns out malformed halfway adds nothing.
        // A source that gives no JSON or bad JSON leaves the file's values standing.
        std::map<std::string, std::string> fromSource;
        std::string why;
        if (answer.json && ParseValues(*answer.json, fromSource, why))
            for (auto& [k, v] : fromSource) values[k] = v;
    }
    // Applied last so that they win: file a=1, b=1, source b=2 and override b=3 give a=1, b=3.
    for (const auto& [k, v] : overrides) values[k] = v;
    return values;
}

// Called with the lock held. While answers are held they queue here in order until SetHeld(false)
// passes them on. Only fetch answers come this way; the answer to initialize is not held back.
void Answer(std::function<void()> answer) {
    if (S().held) {
        ++S().record.held;
        S().heldAnswers.push_back(std::move(answer));
        return;
    }
    NativeBridge::RunInBackground(std::move(answer), NativeDevice::AnswerLatency());
}

// Caller holds the lock: decides the fetch's one answer now; the source is asked when it is given.
void ScheduleFetchAnswer() {
    auto listener = S().listener;
    // Without a listener the fetch gets no answer, moves neither the success nor the failure
    // count, and uses up no scripted failure.
    if (!listener) return;
    std::string error;
    auto values = FileValues(&error);
    bool fail = !error.empty();
    // A scripted failure is used up even if the file already failed, and its text replaces the
    // file's error.
    if (S().failNext > 0) {
        --S().failNext;
        fail = true;
        error = "fetch failed by script";
    }
    if (fail) {
        ++S().record.failed;
        S().record.lastError = error;
        if (!error.empty()) Debug::LogWarning(error);
        Answer([listener] { listener->Invoke("FetchFailed", {}); });
        return;
    }
    ++S().record.succeeded;
    // The job carries copies of the file values, source and overrides as they are now. If a value
    // is set while this answer is held, the answer still delivers the old one; only the source is
    // asked at delivery.
    Answer([listener, values = std::move(values), source = S().source, overrides = S().overrides]() mutable {
        auto served = Merge(std::move(values), source, overrides);
        {
            // Stored before the listener is told, so a listener that reads the entries inside its
            // callback gets the new values. The lock ends with this block, before the call.
            std::lock_guard lock(S().mutex);
            S().served = served;
            S().record.values = std::move(served);
        }
        listener->Invoke("FetchSucceeded", {});
    });
}

class EntryObject : public NativeObject {
public:
    EntryObject(std::string key, std::string value)
        : NativeObject("com.palvorn.firebase.remoteconfig.ConfigEntry"),
          key_(std::move(key)),
          value_(std::move(value)) {}
    // The text fields `key` and `value`, read by name.
    JavaValue Call(const std::string& methodName, const JavaArgs& args) override {
        if (methodName == "key" && args.empty()) return key_;
        if (methodName == "value" && args.empty()) return value_;
        return NativeObject::Call(methodName, args);
    }

private:
    std::string key_, value_;
};

class EntryList : public NativeObject {
public:
    // The map is sorted, so the entries come in key order, not in the order of the file.
    explicit EntryList(std::map<std::string, std::string> values) : NativeObject("java.util.ArrayList") {
        for (auto& [k, v] : values) entries_.push_back(std::make_shared<EntryObject>(k, v));
    }
    JavaValue Call(const std::string& methodName, const JavaArgs& args) override {
        if (methodName == "size" && args.empty()) return static_cast<std::int32_t>(entries_.size());
        if (methodName == "get" && args.size() == 1 && std::holds_alternative<std::int32_t>(args[0])) {
            const auto i = std::get<std::int32_t>(args[0]);
            if (i < 0 || static_cast<std::size_t>(i) >= entries_.size())
                throw JavaException("java.lang.IndexOutOfBoundsException: " + std::to_string(i));
            return std::shared_ptr<NativeObject>(entries_[static_cast<std::size_t>(i)]);
        }
        return NativeObject::Call(methodName, args);
    }

private:
    std::vector<std::shared_ptr<EntryObject>> entries_;
};

class RemoteConfigObject : public NativeObject {
public:
    RemoteConfigObject() : NativeObject(RemoteConfigClass::ClassName) {}
    JavaValue Call(const std::string& methodName, const JavaArgs& args) override {
        std::lock_guard lock(S().mutex);
        if (methodName == "setOrvaneProxyListener" && args.size() == 1) {
            const auto* l = std::get_if<std::shared_ptr<JavaProxy>>(&args[0]);
            // Anything that is not a proxy, null included, clears the listener.
            S().listener = l ? *l : nullptr;
            return std::monostate{};
        }
        if (methodName == "initialize" && args.size() == 1 && std::holds_alternative<std::int64_t>(args[0])) {
            auto listener = S().listener;
            if (!listener) throw JavaException("java.lang.IllegalStateException: no listener set");
            S().initializing = true;
            NativeBridge::RunInBackground(
                [listener] {
                    // Told before the state is marked initialized. A fetch made inside this
                    // callback is therefore counted as waiting, and the loop below answers it.
                    listener->Invoke("InitializeSucceeded", {});
                    std::lock_guard done(S().mutex);
                    S().initialized = S().record.initialized = true;
                    S().initializing = false;
                    // Fetches asked meanwhile answer now.
                    for (; S().waitingForInit > 0; --S().waitingForInit) ScheduleFetchAnswer();
                },
                NativeDevice::AnswerLatency());
            return std::monostate{};
        }
        if (methodName == "fetch" && args.empty()) {
            ++S().record.fetches;
            // Before initialization only a count is kept, so the file, overrides and scripted
            // failures are looked at when the answer is scheduled, not at this call.
            if (!S().initialized)
                ++S().waitingForInit;
            else
                ScheduleFetchAnswer();
            return std::monostate{};
        }
        if (methodName == "getConfigEntries" && args.empty()) {
            if (S().breakRead) {
                // Cleared before the throw, so only one read fails and a retry succeeds.
                S().breakRead = false;
                ++S().record.brokenReads;
                throw JavaException("java.util.ConcurrentModificationException: entries changed while read");
            }
            // The list is built from the values served now; a later fetch does not change a list
            // already handed out.
            return std::shared_ptr<NativeObject>(std::make_shared<EntryList>(S().served));
        }
        return NativeObject::Call(methodName, args);
    }
};

}  // namespace

RemoteConfigClass::RemoteConfigClass()
    : NativeClass(ClassName), instance_(std::make_shared<RemoteConfigObject>()) {}

JavaValue RemoteConfigClass::CallStatic(const std::string& methodName, const JavaArgs& args) {
    if (methodName == "getInstance" && args.empty()) return instance_;
    return NativeClass::CallStatic(methodName, args);
}

void RemoteConfigClass::SetValuesFile(std::string path) {
    std::lock_guard lock(S().mutex);
    S().record.valuesFile = std::move(path);
}
void RemoteConfigClass::SetSource(Source source) {
    std::lock_guard lock(S().mutex);
    S().source = std::move(source);
}
void RemoteConfigClass::SetValue(const std::string& key, const std::string& value) {
    std::lock_guard lock(S().mutex);
    S().overrides[key] = value;
}
void RemoteConfigClass::FailNextFetches(int count) {
    std::lock_guard lock(S().mutex);
    // A negative count becomes 0, which also cancels failures still pending.
    S().failNext = count < 0 ? 0 : count;
}
void RemoteConfigClass::SetHeld(bool held) {
    std::vector<std::function<void()>> release;
    {
        std::lock_guard lock(S().mutex);
        S().held = held;
        // Taken out under the lock and started after it. Holding again leaves answers that are
        // already queued where they are.
        if (!held) release.swap(S().heldAnswers);
    }
    for (auto& a : release) NativeBridge::RunInBackground(std::move(a), NativeDevice::AnswerLatency());
}
void RemoteConfigClass::BreakNextRead() {
    std::lock_guard lock(S().mutex);
    S().breakRead = true;
}

RemoteConfigClass::Record RemoteConfigClass::Snapshot() {
    std::lock_guard lock(S().mutex);
    return S().record;
}

// Works out what a fetch would deliver now, without touching the served values or the counters. A
// file error gives an empty map and the reason, and the source is then not asked.
std::map<std::string, std::string> RemoteConfigClass::CurrentValues(std::string* error) {
    std::map<std::string, std::string> file;
    Source source;
    std::map<std::string, std::string> overrides;
    {
        std::lock_guard lock(S().mutex);
        std::string why;
        file = FileValues(&why);
        if (!why.empty()) {
            if (error) *error = why;
            return {};
        }
        // Copied so that the source, which may block, can be called after the lock is released.
        source = S().source;
        overrides = S().overrides;
    }
    return Merge(std::move(file), source, overrides);
}

void RemoteConfigClass::Reset() {
    std::lock_guard lock(S().mutex);
    // The record also holds the path of the values file, so this returns to the default file.
    S().record = Record{};
    S().source = nullptr;
    S().overrides.clear();
    S().served.clear();
    S().failNext = 0;
    S().held = false;
    S().breakRead = false;
    S().initialized = S().initializing = false;
    S().waitingForInit = 0;
    S().heldAnswers.clear();
    S().listener.reset();
}

}  // namespace engine
