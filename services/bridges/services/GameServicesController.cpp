/*
 * Gives static access to sign-in through the scene's controller instance and the service it holds.
 * Service returns that pointer, repeating the lookup until one is found, and the sign-in, the
 * state query and the outcome subscriptions go through it. The request event belongs to the
 * controller itself, so it works without a service.
 */
#include "services/bridges/services/GameServicesController.h"

#include "services/consent/ServiceLookup.h"
#include "services/logging/Log.h"

namespace Palvorn::GameServices {

using FilteredLogger::Log;

void GameServicesController::Awake() {
    MonoSingleton<GameServicesController>::Awake();
    // Checked after the base Awake, so a component that is not the current instance does not look
    // up the service.
    if (Instance() != this) return;
    gameServicesService = ServiceLookup::Get<IGameServicesService>();
}

std::shared_ptr<IGameServicesService> GameServicesController::Service() {
    GameServicesController* controller = Instance();
    if (!controller) return nullptr;
    // The core may have created its services after the scene did.
    if (!controller->gameServicesService)
        controller->gameServicesService = ServiceLookup::Get<IGameServicesService>();
    return controller->gameServicesService;
}

bool GameServicesController::IsUserLoggedIn() {
    const auto service = Service();
    return service && service->IsLoggedIn();
}

void GameServicesController::LogInUser() {
    // Raised even when there is no service, in which case no outcome event follows from this call.
    if (GameServicesController* controller = Instance()) controller->OnUserLogInRequested();
    const auto service = Service();
    if (!service) {
        Log::Warning("GameServicesController cannot sign the user in: there is no game-services service.");
        return;
    }
    service->LogIn();
}

// Without a controller the handler is dropped and an empty token returned; it is not added when a
// controller appears later.
EventToken GameServicesController::AddOnUserLogInRequested(std::function<void()> handler) {
    GameServicesController* controller = Instance();
    return controller ? controller->OnUserLogInRequested.Add(std::move(handler)) : EventToken{};
}
void GameServicesController::RemoveOnUserLogInRequested(EventToken token) {
    if (GameServicesController* controller = Instance()) controller->OnUserLogInRequested.Remove(token);
}
// The token belongs to the event of the service held now, so the removal must reach the same
// service.
EventToken GameServicesController::AddOnUserLogInSuccessful(std::function<void()> handler) {
    const auto service = Service();
    return service ? service->LogInSuccessful().Add(std::move(handler)) : EventToken{};
}
void GameServicesController::RemoveOnUserLogInSuccessful(EventToken token) {
    if (const auto service = Service()) service->LogInSuccessful().Remove(token);
}
EventToken GameServicesController::AddOnUserLogInFailed(std::function<void()> handler) {
    const auto service = Service();
    return service ? service->LogInFailed().Add(std::move(handler)) : EventToken{};
}
void GameServicesController::RemoveOnUserLogInFailed(EventToken token) {
    if (const auto service = Service()) service->LogInFailed().Remove(token);
}

}  // namespace Palvorn::GameServices
