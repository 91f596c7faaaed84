#pragma once
#include <functional>
#include <string>

#include "services/base/AtomicEvent.h"
#include "services/core/model/ICoreService.h"

namespace Palvorn::GameServices {

// The platform's game-services account: sign-in and the signed-in player.
class IGameServicesService : public virtual ICoreService {
public:
    virtual AtomicEvent<>& LogInSuccessful() = 0;
    virtual AtomicEvent<>& LogInFailed() = 0;
    virtual void LogIn() = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual std::string DisplayName() const = 0;
    virtual std::string PlayerID() const = 0;
};

class IAndroidGameServicesService {
public:
    virtual ~IAndroidGameServicesService() = default;
    // The code comes through the callback; empty when nobody is signed in.
    virtual void RequestServerSideAccess(bool forceRefreshToken,
                                         std::function<void(const std::string&)> callback) = 0;
};

}  // namespace Palvorn::GameServices
