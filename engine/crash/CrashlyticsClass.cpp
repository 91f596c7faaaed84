/*
 * Keeps crash-reporting state for the whole process and changes it through calls that arrive by
 * method name. CallStatic matches the name together with the number and types of the arguments,
 * and passes what it does not match to the base class. One mutex guards the record, and it stays
 * held while logException writes the record out as a JSON file.
 */
#include "engine/crash/CrashlyticsClass.h"

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "engine/io/FileReplace.h"
#include "engine/io/PrivateFiles.h"
#include "engine/platform/Application.h"

namespace engine {
namespace {

// The sequence sits outside the record, so Reset does not restart it and report names stay
// distinct within a run.
struct Shared {
    std::mutex mutex;
    CrashlyticsClass::Record record;
    int sequence = 0;
};

Shared& S() {
    static Shared s;
    return s;
}

// Null when the argument is absent or not text, so it doubles as the type check in CallStatic.
const std::string* Text(const JavaArgs& args, std::size_t i) {
    return i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
}

// Floats go through the JSON writer, which keeps the decimal point: 2.0f becomes "2.0". Other
// types throw to the caller.
std::string KeyValue(const JavaValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&v)) return nlohmann::json(*f).dump();
    throw JavaException(
        "java.lang.IllegalArgumentException: setCustomKey takes a text, int, float or boolean");
}

// Caller holds the lock.
void WriteReport(const std::string& error) {
    auto& r = S().record;
    if (!r.collectionEnabled) {
        ++r.withheld;
        return;
    }
    Engine* e = Engine::Current();
    const long long millis = e ? e->clock().utcNowMillis() : 0;
    // Without an engine the time is 0, and the sequence alone tells reports apart:
    // "report-0-1.json", then "report-0-2.json".
    const std::string name =
        "report-" + std::to_string(millis) + "-" + std::to_string(++S().sequence) + ".json";
    const std::string& folder = Application::persistentDataPath();
    const auto dir = std::filesystem::path(folder.empty() ? "." : folder) / CrashlyticsClass::ReportsFolder;
    CreatePrivateFolders(dir.string());
    const nlohmann::json report = {{"error", error},
                                   {"keys", r.keys},
                                   {"messages", r.messages},
                                   {"userId", r.userId},
                                   {"deviceTimeMillis", millis}};
    // Written beside and renamed: a report is there whole or not at all.
    std::string why;
    // The replace handler substitutes invalid UTF-8 in the caller's texts; the default handler
    // would throw and lose the report.
    if (!WriteFileReplacing((dir / name).string(),
                            report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                            &why)) {
        Debug::LogError("Crash reporting: " + why);
        return;
    }
    // Reached only after a successful write, so the list names no report that failed.
    r.reports.push_back(name);
}

}  // namespace

JavaValue CrashlyticsClass::CallStatic(const std::string& methodName, const JavaArgs& args) {
    std::lock_guard lock(S().mutex);
    auto& r = S().record;
    if (methodName == "setCustomKey" && args.size() == 2 && Text(args, 0)) {
        // The right side is evaluated first, so a value that KeyValue rejects leaves no empty key
        // behind.
        r.keys[*Text(args, 0)] = KeyValue(args[1]);
        return std::monostate{};
    }
    if (methodName == "logMessage" && args.size() == 1 && Text(args, 0)) {
        // Past the bound the oldest messages go first: the 33rd pushes out the 1st.
        r.messages.push_back(*Text(args, 0));
        while (r.messages.size() > RecentMessages) r.messages.pop_front();
        return std::monostate{};
    }
    if (methodName == "setUserId" && args.size() == 1) {
        // An argument that is not text clears the user id.
        r.userId = Text(args, 0) ? *Text(args, 0) : std::string();
        return std::monostate{};
    }
    if (methodName == "logException" && args.size() == 1 && Text(args, 0)) {
        WriteReport(*Text(args, 0));
        return std::monostate{};
    }
    if (methodName == "setCrashlyticsCollectionEnabled" && args.size() == 1 &&
        std::holds_alternative<bool>(args[0])) {
        r.collectionEnabled = std::get<bool>(args[0]);
        return std::monostate{};
    }
    return NativeClass::CallStatic(methodName, args);
}

CrashlyticsClass::Record CrashlyticsClass::Snapshot() {
    std::lock_guard lock(S().mutex);
    return S().record;
}

// Turns collection back on along with emptying the record; report files already on disk stay
// there.
void CrashlyticsClass::Reset() {
    std::lock_guard lock(S().mutex);
    S().record = Record{};
}

}  // namespace engine
