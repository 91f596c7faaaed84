/*
 * Gives components a scene object through which they reach the controller's static functions and
 * its settings-loaded event. It keeps no state, so one proxy acts like another, and playing
 * through it without a controller does nothing.
 */
#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "framework/presentation/sound/SFXController.h"

namespace tolvanne {

// Forwards to the scene's sound controller.
class SFXProxy : public engine::Component {
public:
    void PlaySoundEffect(const engine::AudioClipPtr& clip) const { SFXController::PlaySoundEffect(clip); }
    // The instance id that the controller returns is dropped here.
    void PlaySound(const engine::AudioClipPtr& clip, SoundType type, float pitchValue, bool isLooping) const {
        SFXController::PlaySound(clip, type, pitchValue, isLooping);
    }
    void StopAllSoundInstances(int clipKey) const { SFXController::StopAllSoundInstances(clipKey); }
    void StopSoundInstance(int clipKey, int instanceId) const {
        SFXController::StopSoundInstance(clipKey, instanceId);
    }
    void StopAllSounds() const { SFXController::StopAllSounds(); }
    void SetVolume(SoundType type, float volume) const { SFXController::SetVolume(type, volume); }
    // Joins the static event, so a listener can be added before a controller exists. Removal takes
    // the same object and method, and ResetSharedState drops all listeners.
    template <class T>
    void AddOnSoundSettingsLoadedListener(T* obj, void (T::*method)(SFXController::TypesOn)) const {
        SFXController::onSoundSettingsLoaded().Add(obj, method);
    }
    template <class T>
    void RemoveOnSoundSettingsLoadedListener(T* obj, void (T::*method)(SFXController::TypesOn)) const {
        SFXController::onSoundSettingsLoaded().Remove(obj, method);
    }
    std::string typeName() const override { return "SFXProxy"; }
};

}  // namespace tolvanne
