/*
 * Answers calls to a Java-style analytics class by method name and keeps the resulting state in
 * memory under one mutex. An event becomes a JSON line with typed parameters, goes into a bounded
 * recent list and, unless consent is refused, on to the events file's writer. The writer's
 * callback later takes the same mutex to count the line, which is why Snapshot and Reset flush
 * before they lock. The object returned by getInstance handles the listener and the app instance
 * id.
 */
#include "engine/analytics/AnalyticsClass.h"

#include <mutex>
#include <random>

#include "engine/analytics/AnalyticsEventFile.h"
#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "engine/native/JavaProxy.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/NativeDevice.h"
#include "engine/platform/Application.h"

namespace engine {
namespace {

struct Shared {
    std::mutex mutex;
    AnalyticsClass::State state;
    std::string appInstanceId;
};

Shared& S() {
    static Shared s;
    return s;
}

// The type is stored beside the value because JSON alone would lose it: int 5 and long 5 both
// print as 5, and differ here in "int" against "long".
nlohmann::json TypedValue(const JavaBundleValue& v) {
    struct Visitor {
        nlohmann::json operator()(const std::string& s) const { return {{"type", "string"}, {"value", s}}; }
        nlohmann::json operator()(bool b) const { return {{"type", "bool"}, {"value", b}}; }
        nlohmann::json operator()(std::int32_t i) const { return {{"type", "int"}, {"value", i}}; }
        nlohmann::json operator()(std::int64_t i) const { return {{"type", "long"}, {"value", i}}; }
        nlohmann::json operator()(float f) const { return {{"type", "float"}, {"value", f}}; }
        nlohmann::json operator()(double d) const { return {{"type", "double"}, {"value", d}}; }
    };
    return std::visit(Visitor{}, v);
}

std::int64_t DeviceMillis() {
    Engine* e = Engine::Current();
    if (e) return e->clock().utcNowMillis();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Caller holds the lock.
void TakeEvent(const std::string& name, const nlohmann::json& parameters) {
    auto& st = S().state;
    nlohmann::json line = {{"channel", "analytics"},
                           {"deviceTimeMillis", DeviceMillis()},
                           {"name", name},
                           {"parameters", parameters},
                           {"userId", st.userId},
                           {"userProperties", st.userProperties},
                           {"consent", st.consent ? nlohmann::json(*st.consent) : nlohmann::json(nullptr)}};
    // Unset consent lets events through; an explicit false is what refuses them.
    const bool refused = st.consent.has_value() && !*st.consent;
    // Refused events enter the recent list too, marked false. True means the line was handed to
    // the writer, not that the disk has taken it.
    line["written"] = !refused;
    st.recent.push_back(line);
    while (st.recent.size() > AnalyticsClass::RecentLimit) st.recent.pop_front();
    if (refused) {
        ++st.dropped;
        return;
    }
    line.erase("written");
    // Serialised and written on the events file's writer thread, behind the lines handed over
    // before it: the caller's frame never waits for the disk.
    AnalyticsEventFile::Append(
        [line = std::move(line)] {
            // The indent of -1 keeps the event on one line, and the replace handler substitutes
            // invalid UTF-8 where dump would otherwise throw.
            return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        },
        [path = AnalyticsEventFile::Path()](bool written) {
            {
                std::lock_guard lock(S().mutex);
                auto& st = S().state;
                if (written) {
                    ++st.written;
                    return;
                }
                if (st.writeFailureLogged) return;
                st.writeFailureLogged = true;
            }
            // Runs after the block above has released the mutex, and once per state: the flag
            // stays set until Reset.
            Debug::LogError("Analytics: cannot write " + path + "; events are kept in memory only");
        });
}

const std::string* Text(const JavaArgs& args, std::size_t i) {
    return i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
}

class AnalyticsObject : public NativeObject {
public:
    AnalyticsObject() : NativeObject(AnalyticsClass::ClassName) {}
    JavaValue Call(const std::string& methodName, const JavaArgs& args) override {
        if (methodName == "setOrvaneProxyListener" && args.size() == 1) {
            listener_.Set(args[0]);
            return std::monostate{};
        }
        if (methodName == "getAppInstanceId" && args.empty()) {
            // The listener is picked at the time of the request, so one set during the delay does
            // not receive this answer. The id is looked up inside the background task, which keeps
            // the first, slower lookup off the caller. Without a listener the request does
            // nothing.
            if (auto listener = listener_.Get())
                NativeBridge::RunInBackground(
                    [listener] {
                        listener->Invoke("AppInstanceIdReceived", {AnalyticsClass::AppInstanceId()});
                    },
                    NativeDevice::AnswerLatency());
            return std::monostate{};
        }
        return NativeObject::Call(methodName, args);
    }

private:
    ListenerSlot listener_;
};

}  // namespace

AnalyticsClass::AnalyticsClass() : NativeClass(ClassName), instance_(std::make_shared<AnalyticsObject>()) {}

JavaValue AnalyticsClass::CallStatic(const std::string& methodName, const JavaArgs& args) {
    // Answered ahead of the lock, since the instance is made in the constructor and no shared
    // state is touched.
    if (methodName == "getInstance" && args.empty()) return instance_;
    std::lock_guard lock(S().mutex);
    if (methodName == "logEvent" && (args.size() == 1 || args.size() == 2) && Text(args, 0)) {
        nlohmann::json parameters = nlohmann::json::object();
        if (args.size() == 2) {
            const auto* bundle = std::get_if<JavaBundle>(&args[1]);
            if (!bundle) throw JavaException("java.lang.IllegalArgumentException: logEvent needs a bundle");
            for (const auto& [k, v] : bundle->values) parameters[k] = TypedValue(v);
            // A null carries no type of its own and goes out as a string. This loop runs second,
            // so a key present in both collections ends up null.
            for (const auto& k : bundle->nulls) parameters[k] = {{"type", "string"}, {"value", nullptr}};
        }
        TakeEvent(*Text(args, 0), parameters);
        return std::monostate{};
    }
    if (methodName == "setConsent" && args.size() == 1 && std::holds_alternative<bool>(args[0])) {
        S().state.consent = std::get<bool>(args[0]);
        return std::monostate{};
    }
    if (methodName == "setUserId" && args.size() == 1) {
        const auto* id = Text(args, 0);
        // Null, or an argument that is not a string, clears the user id.
        S().state.userId = id ? *id : std::string();
        return std::monostate{};
    }
    if (methodName == "setUserProperty" && args.size() == 2 && Text(args, 0)) {
        const auto* value = Text(args, 1);
        if (value)
            S().state.userProperties[*Text(args, 0)] = *value;
        else
            S().state.userProperties.erase(*Text(args, 0));
        return std::monostate{};
    }
    return NativeClass::CallStatic(methodName, args);
}

AnalyticsClass::State AnalyticsClass::Snapshot() {
    // The lines handed over before the call are counted as written or failed.
    AnalyticsEventFile::Flush();
    // Locking before the flush would deadlock: the flush waits for write callbacks that need this
    // mutex.
    std::lock_guard lock(S().mutex);
    return S().state;
}

std::string AnalyticsClass::AppInstanceId() {
    std::lock_guard lock(S().mutex);
    // The lock is held through the lookup, so two threads asking at once get the same id instead
    // of making one each.
    if (S().appInstanceId.empty())
        S().appInstanceId = NativeDevice::KeptValue(
            AppInstanceIdFileName,
            [](const std::string& id) {
                // Accepts exactly the form the generator below produces; change the two together.
                return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
            },
            [] {
                std::random_device rd;
                std::mt19937_64 gen((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
                std::string id;
                // The low four bits pick the digit, so 10 gives "a".
                for (int i = 0; i < 32; ++i) id += "0123456789abcdef"[gen() & 15];
                return id;
            });
    return S().appInstanceId;
}

void AnalyticsClass::Reset() {
    AnalyticsEventFile::Flush();  // no late write lands in the fresh state
    std::lock_guard lock(S().mutex);
    S().state = State{};
    // Empties the copy in memory; the next AppInstanceId call goes through KeptValue again.
    S().appInstanceId.clear();
}

}  // namespace engine
