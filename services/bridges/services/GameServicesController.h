#pragma once
#include <functional>
#include <memory>

#include "engine/core/MonoSingleton.h"
#include "services/bridges/services/IGameServicesService.h"

namespace Palvorn::GameServices {

// The game's scene singleton over the game-services service; screens reach it through
// GameServicesControllerProxy. LogInUser announces the request before the sign-in starts, so a
// listener can follow the outcome of that very sign-in. Main thread.
class GameServicesController : public engine::MonoSingleton<GameServicesController> {
public:
    void Awake() override;

    static bool IsUserLoggedIn();
    static void LogInUser();
    static EventToken AddOnUserLogInRequested(std::function<void()> handler);
    static void RemoveOnUserLogInRequested(EventToken token);
    // Passed to the service's events; without a service nothing is added.
    static EventToken AddOnUserLogInSuccessful(std::function<void()> handler);
    static void RemoveOnUserLogInSuccessful(EventToken token);
    static EventToken AddOnUserLogInFailed(std::function<void()> handler);
    static void RemoveOnUserLogInFailed(EventToken token);

    std::shared_ptr<IGameServicesService> gameServicesService;
    AtomicEvent<> OnUserLogInRequested;

private:
    static std::shared_ptr<IGameServicesService> Service();
};

// Forwards every member to the singleton's current instance.
class GameServicesControllerProxy : public engine::Component {
public:
    bool IsUserLoggedIn() const { return GameServicesController::IsUserLoggedIn(); }
    void LogInUser() const { GameServicesController::LogInUser(); }
    EventToken AddOnUserLoginRequested(std::function<void()> h) const {
        return GameServicesController::AddOnUserLogInRequested(std::move(h));
    }
    void RemoveOnUserLoginRequested(EventToken t) const {
        GameServicesController::RemoveOnUserLogInRequested(t);
    }
    EventToken AddOnUserLogInSuccessful(std::function<void()> h) const {
        return GameServicesController::AddOnUserLogInSuccessful(std::move(h));
    }
    void RemoveOnUserLogInSuccessful(EventToken t) const {
        GameServicesController::RemoveOnUserLogInSuccessful(t);
    }
    EventToken AddOnUserLogInFailed(std::function<void()> h) const {
        return GameServicesController::AddOnUserLogInFailed(std::move(h));
    }
    void RemoveOnUserLogInFailed(EventToken t) const { GameServicesController::RemoveOnUserLogInFailed(t); }
};

}  // namespace Palvorn::GameServices
