/*
 * Gives other components a stateless route to the popup: each call looks up the current controller
 * again, so nothing dangles when the popup goes away between calls.
 */
#pragma once
#include <functional>
#include <string>

#include "board/economy/OutOfEnergyController.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace tolvanne {

// Forwards to the scene's out-of-energy popup; without one, opening does nothing and listeners
// are not kept.
class OutOfEnergyControllerProxy : public engine::Component {
public:
    static constexpr const char* kSourceEnergyIcon = "energy_icon";
    static constexpr const char* kSourceSpawnAttempt = "spawn_attempt";

    void PopupOpen(const std::string& source) const {
        if (OutOfEnergyController* c = OutOfEnergyController::instance()) c->PopupOpen(source);
    }
    // Without a popup the caller gets a default token and has to add its listener again once one
    // exists.
    engine::ListenerToken AddOnPopupOpened(std::function<void()> listener) const {
        OutOfEnergyController* c = OutOfEnergyController::instance();
        return c ? c->AddOnPopupOpened(std::move(listener)) : engine::ListenerToken{};
    }
    // The token must come from the controller now in the scene.
    void RemoveOnPopupOpened(engine::ListenerToken token) const {
        if (OutOfEnergyController* c = OutOfEnergyController::instance()) c->RemoveOnPopupOpened(token);
    }
    std::string typeName() const override { return "OutOfEnergyControllerProxy"; }
};

}  // namespace tolvanne
