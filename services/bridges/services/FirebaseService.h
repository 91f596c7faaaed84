#pragma once
#include <memory>

#include "services/bridges/services/IFirebase.h"
#include "services/bridges/services/IFirebaseService.h"
#include "services/core/model/CoreService.h"

namespace Palvorn::Firebase {

// Forwards to the platform implementation, taken from the wrapper when the class is first used;
// without one every operation does nothing.
class FirebaseService : public CoreService, public virtual IFirebaseService {
public:
    static std::shared_ptr<IFirebase> Firebase();

    void LogEvent(const std::string& eventName) override;
    void LogEvent(const std::string& eventName, const EventParameters& parameters) override;
    void LogEventOnce(const std::string& eventName) override;
    void SetConsent(bool hasConsent) override;
    void SetUserId(const std::string& userID) override;
    void SetUserPropertyString(const std::string& name, const std::string& propertyString) override;
    std::string AppInstanceId() const override;
    void SetAppInstanceId(const std::string& id) override;

protected:
    void InitializeService() override;
    void DeinitializeService() override;
};

}  // namespace Palvorn::Firebase
