#include "framework/presentation/sound/PlayOnClickButtonSFX.h"

namespace tolvanne {

void PlayOnClickButtonSFX::Awake() {
    for (const auto& button : buttons)
        if (engine::Button* b = button.get()) b->onClick.Add(this, &PlayOnClickButtonSFX::PlayClickSound);
}

void PlayOnClickButtonSFX::OnDestroy() {
    for (const auto& button : buttons)
        if (engine::Button* b = button.get()) b->onClick.Remove(this, &PlayOnClickButtonSFX::PlayClickSound);
}

void PlayOnClickButtonSFX::PlayClickSound() {
    if (const SFXProxy* sfx = sfxProxy.get()) sfx->PlaySound(clip, SoundType::Effect, 1, false);
}

}  // namespace tolvanne
