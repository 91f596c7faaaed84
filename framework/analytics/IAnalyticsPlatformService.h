#pragma once
#include <map>
#include <string>

namespace tolvanne {

// What the event-tree sink needs of the publisher core's analytics-platform service. The game
// connects the core's service (the framework does not know the publisher's layers).
class IAnalyticsPlatformService {
public:
    virtual ~IAnalyticsPlatformService() = default;
    virtual void LogEvent(const std::string& eventName,
                          const std::map<std::string, std::string>& parameters) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetUserPropertyString(const std::string& name, const std::string& value) = 0;
};

}  // namespace tolvanne
