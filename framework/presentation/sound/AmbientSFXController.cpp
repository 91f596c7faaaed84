/*
 * Starts the looping music once the sound settings are loaded, then starts or stops the city
 * ambience as the two screen buttons are clicked. Sounds go through the proxy, and without one the
 * handlers do nothing.
 */
#include "framework/presentation/sound/AmbientSFXController.h"

namespace tolvanne {

void AmbientSFXController::Awake() {
    if (engine::Button* b = toBoardButton.get())
        subscriptions_.Add(b->onClick, this, &AmbientSFXController::AdjustAmbientSound);
    if (engine::Button* b = toMetaButton.get())
        subscriptions_.Add(b->onClick, this, &AmbientSFXController::AdjustAmbientSound);
    soundSettingsLoaded_ =
        SFXController::onSoundSettingsLoaded().Subscribe(this, &AmbientSFXController::StartAmbientSound);
}

void AmbientSFXController::OnDestroy() {
    subscriptions_.Clear();
    soundSettingsLoaded_.Release();
}

bool AmbientSFXController::OnBoard() const {
    const IMainCanvas* canvas = canvasController.get();
    // With no canvas the answer is "on the board", so the ambience does not start along with the
    // music.
    return !canvas || canvas->CurrentlyOnBoard();
}

// Once: a muted type still starts, at volume 0.
void AmbientSFXController::StartAmbientSound(SFXController::TypesOn) {
    // Released before anything else, so a later load of the settings cannot start a second music
    // loop.
    soundSettingsLoaded_.Release();
    const SFXProxy* sfx = sfxProxy.get();
    if (!sfx) return;
    sfx->PlaySound(music, SoundType::Music, 1, true);
    if (!OnBoard()) sfx->PlaySound(cityBackground, SoundType::Effect, 1, false);
}

// The canvas still tells the screen being left.
void AmbientSFXController::AdjustAmbientSound() {
    const SFXProxy* sfx = sfxProxy.get();
    if (!sfx) return;
    if (OnBoard())
        sfx->PlaySound(cityBackground, SoundType::Effect, 1, false);
    else if (cityBackground)
        sfx->StopAllSoundInstances(cityBackground->GetInstanceID());
}

}  // namespace tolvanne
