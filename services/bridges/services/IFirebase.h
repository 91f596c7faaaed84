/*
 * Separates analytics callers from the platform code; FirebaseService relays its calls through
 * this interface.
 */
#pragma once
#include <string>

#include "services/bridges/services/FirebaseEventParameter.h"

namespace Palvorn::Firebase {

// The analytics platform's implementation contract.
class IFirebase {
public:
    // Virtual, so deleting through a pointer to this interface runs the implementation's
    // destructor.
    virtual ~IFirebase() = default;
    virtual void LogEvent(const std::string& eventName) = 0;
    virtual void LogEvent(const std::string& eventName, const EventParameters& parameters) = 0;
    virtual void LogEventOnce(const std::string& eventName) = 0;
    virtual void SetConsent(bool hasConsent) = 0;
    virtual void SetUserId(const std::string& userID) = 0;
    virtual void SetUserPropertyString(const std::string& name, const std::string& propertyString) = 0;
    virtual std::string AppInstanceId() const = 0;
    virtual void SetAppInstanceId(const std::string& id) = 0;
    virtual bool IsInitialized() const = 0;
    // Both FirebaseService and FirebaseRemoteConfigHandler can call this, so an implementation has
    // to accept a second call.
    virtual void Initialize() = 0;
    virtual void Deinitialize() = 0;
};

}  // namespace Palvorn::Firebase
