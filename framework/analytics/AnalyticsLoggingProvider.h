#pragma once
#include <string>
#include <vector>

#include "framework/analytics/AnalyticsParameter.h"

namespace tolvanne {

// Where the event-tree channel delivers its events, user id and user properties.
class AnalyticsLoggingProvider {
public:
    virtual ~AnalyticsLoggingProvider() = default;
    virtual void LogEvent(const std::string& eventName,
                          const std::vector<AnalyticsParameter>& parameterData) = 0;
    virtual void SetUserID(const std::string& UserID) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

}  // namespace tolvanne
