#pragma once
#include <memory>

#include "framework/analytics/IAnalyticsPlatformService.h"

namespace Palvorn::Firebase {
class IFirebaseService;
}

namespace tolvanne {

// The publisher core's analytics-platform service as the event-tree sink sees it.
class FirebaseAnalyticsPlatform : public IAnalyticsPlatformService {
public:
    explicit FirebaseAnalyticsPlatform(std::shared_ptr<Palvorn::Firebase::IFirebaseService> service);
    void LogEvent(const std::string& eventName,
                  const std::map<std::string, std::string>& parameters) override;
    void SetUserId(const std::string& userId) override;
    void SetUserPropertyString(const std::string& name, const std::string& value) override;

    // The core's first analytics-platform service; none while the core has not started (asking
    // would start it) or holds none.
    static std::shared_ptr<IAnalyticsPlatformService> Find();

private:
    std::shared_ptr<Palvorn::Firebase::IFirebaseService> service_;
};

}  // namespace tolvanne
