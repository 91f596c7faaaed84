/*
 * Presents analytics as a core service, so callers depend on neither the wrapper nor the platform
 * implementation.
 */
#pragma once
#include <string>

#include "services/bridges/services/FirebaseEventParameter.h"
#include "services/core/model/ICoreService.h"

namespace Palvorn::Firebase {

// Analytics events, consent, user id and properties, and the app instance id.
class IFirebaseService : public virtual ICoreService {
public:
    virtual void LogEvent(const std::string& eventName) = 0;
    // The map holds one value per name and is ordered by name, so the order in which parameters
    // were added is not kept.
    virtual void LogEvent(const std::string& eventName, const EventParameters& parameters) = 0;
    virtual void LogEventOnce(const std::string& eventName) = 0;
    virtual void SetConsent(bool hasConsent) = 0;
    virtual void SetUserId(const std::string& userID) = 0;
    virtual void SetUserPropertyString(const std::string& name, const std::string& propertyString) = 0;
    virtual std::string AppInstanceId() const = 0;
    virtual void SetAppInstanceId(const std::string& id) = 0;
};

}  // namespace Palvorn::Firebase
