/*
 * Lets components reach the static functions of VibrationsController through an instance, with no
 * state of its own. Listeners are added to the controller's shared event and not to this proxy, so
 * a token obtained through one proxy can be removed through another.
 */
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "framework/presentation/haptics/VibrationsController.h"

namespace tolvanne {

// Forwards to the scene's haptics controller.
class VibrationsProxy : public engine::Component {
public:
    void TapticVibrate(TapticsVibrationType vibrationType) const {
        VibrationsController::TapticVibrate(vibrationType);
    }
    void SmallVibrate() const { VibrationsController::Vibrate(VibrationsController::VibrationType::Small); }
    void BigVibrate() const { VibrationsController::Vibrate(VibrationsController::VibrationType::Big); }
    // Also requests a local save when the controller has a save proxy.
    void SetMuted(bool isMuted) const { VibrationsController::SetIsMuted(isMuted); }
    // The callback receives true when haptics are on, the opposite sense of SetMuted's argument.
    engine::ListenerToken AddOnSettingsLoadedListener(std::function<void(bool)> callback) const {
        return VibrationsController::onSettingsLoaded().Add(std::move(callback));
    }
    void RemoveOnSettingsLoadedListener(engine::ListenerToken token) const {
        VibrationsController::onSettingsLoaded().Remove(token);
    }
    std::string typeName() const override { return "VibrationsProxy"; }
};

}  // namespace tolvanne
