/*
 * Plays one clip for a click on each listed button, from Awake until OnDestroy; empty button
 * entries and a missing proxy are passed over.
 */
#include "framework/presentation/sound/PlayOnClickButtonSFX.h"

namespace tolvanne {

void PlayOnClickButtonSFX::Awake() {
    for (const auto& button : buttons)
        if (engine::Button* b = button.get())
            subscriptions_.Add(b->onClick, this, &PlayOnClickButtonSFX::PlayClickSound);
}

void PlayOnClickButtonSFX::OnDestroy() {
    subscriptions_.Clear();
}

void PlayOnClickButtonSFX::PlayClickSound() {
    if (const SFXProxy* sfx = sfxProxy.get()) sfx->PlaySound(clip, SoundType::Effect, 1, false);
}

}  // namespace tolvanne
