#pragma once
#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/native/NativeObject.h"

namespace engine {

// "com.brevant.sdk.firebase.core.Analytics": static logEvent(name[, bundle]), setConsent,
// setUserId, setUserProperty; getInstance() gives the object that answers getAppInstanceId()
// through its listener's "AppInstanceIdReceived" on a worker thread. Each event is one line of
// "analytics.jsonl" in the data folder while collection is allowed: refused by the last consent
// call, events are only counted as dropped; before any call they are written with consent unset.
class AnalyticsClass : public NativeClass {
public:
    static constexpr const char* ClassName = "com.brevant.sdk.firebase.core.Analytics";
    static constexpr const char* EventsFileName = "analytics.jsonl";
    static constexpr const char* AppInstanceIdFileName = "analytics_app_instance_id";
    static constexpr std::size_t RecentLimit = 50;

    AnalyticsClass();
    JavaValue CallStatic(const std::string& methodName, const JavaArgs& args) override;

    struct State {
        std::optional<bool> consent;
        std::string userId;
        std::map<std::string, std::string> userProperties;
        std::deque<nlohmann::json> recent;  // the last events taken, written or not
        int written = 0;
        int dropped = 0;
        bool writeFailureLogged = false;
    };
    static State Snapshot();
    // The id kept in the data folder; made on first use.
    static std::string AppInstanceId();
    static void Reset();

private:
    std::shared_ptr<NativeObject> instance_;
};

}  // namespace engine
