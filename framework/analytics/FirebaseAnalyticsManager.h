#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/analytics/AnalyticsLoggingProvider.h"
#include "framework/analytics/IAnalyticsPlatformService.h"

namespace tolvanne {

// The event-tree sink in use: hands each event to the publisher core's analytics-platform
// service as a map of texts. Without the service everything is dropped silently.
class FirebaseAnalyticsManager : public AnalyticsLoggingProvider {
public:
    // Finds the core's service at each call; none when there is none (yet).
    using ServiceLookup = std::function<std::shared_ptr<IAnalyticsPlatformService>()>;
    static void SetServiceLookup(ServiceLookup lookup);

    FirebaseAnalyticsManager();
    void LogEvent(const std::string& eventName,
                  const std::vector<AnalyticsParameter>& parameterData) override;
    void SetUserID(const std::string& UserID) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

private:
    static std::shared_ptr<IAnalyticsPlatformService> Service();
    std::map<std::string, std::string> dictionary;  // reused for every event
};

}  // namespace tolvanne
