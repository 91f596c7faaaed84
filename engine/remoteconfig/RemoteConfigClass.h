#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/native/NativeObject.h"

namespace engine {

// "com.palvorn.firebase.remoteconfig.FirebaseRemoteConfigWrapper": getInstance() gives the object
// with setOrvaneProxyListener, initialize(interval), fetch() and getConfigEntries(). Its listener
// hears "InitializeSucceeded", "FetchSucceeded" or "FetchFailed" on a worker thread; a fetch asked
// before initialisation finished answers after it, and each fetch answers exactly one of the two.
// Values come from a source (a JSON object of texts); a malformed source fails the fetch.
class RemoteConfigClass : public NativeClass {
public:
    static constexpr const char* ClassName = "com.palvorn.firebase.remoteconfig.FirebaseRemoteConfigWrapper";
    // The source's text, or none when it has nothing; a failure text makes the fetch fail.
    struct SourceAnswer {
        std::optional<std::string> json;
        std::string error;
    };
    using Source = std::function<SourceAnswer()>;

    RemoteConfigClass();
    JavaValue CallStatic(const std::string& methodName, const JavaArgs& args) override;

    // The default source: the JSON file (content's RemoteConfig/defaults.json unless replaced).
    static void SetValuesFile(std::string path);
    // Replaces the source; values a source gives win over the file's, which stand otherwise.
    static void SetSource(Source source);
    // Values set by hand win over both (script "remote-config set").
    static void SetValue(const std::string& key, const std::string& value);
    static void FailNextFetches(int count);
    static void SetHeld(bool held);  // held fetches answer on release
    static void BreakNextRead();     // the next getConfigEntries throws

    struct Record {
        std::map<std::string, std::string> values;  // as the last fetch served them
        int fetches = 0, succeeded = 0, failed = 0, held = 0, brokenReads = 0;
        bool initialized = false;
        std::string lastError;
        std::string valuesFile;
    };
    static Record Snapshot();
    // The values a fetch now would serve; a malformed file fills `error`.
    static std::map<std::string, std::string> CurrentValues(std::string* error = nullptr);
    static void Reset();

private:
    std::shared_ptr<NativeObject> instance_;
};

}  // namespace engine
