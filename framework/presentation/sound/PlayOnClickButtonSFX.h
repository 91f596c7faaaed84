#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscriptions.h"
#include "engine/ui/Button.h"
#include "framework/presentation/sound/SFXProxy.h"

namespace tolvanne {

// A click sound on a set of buttons.
class PlayOnClickButtonSFX : public engine::Component {
public:
    std::vector<engine::Ref<engine::Button>> buttons;  // entries may be empty
    engine::Ref<SFXProxy> sfxProxy;
    engine::AudioClipPtr clip;

    void Awake() override;
    void OnDestroy() override;
    void PlayClickSound();
    std::string typeName() const override { return "PlayOnClickButtonSFX"; }

private:
    engine::Subscriptions subscriptions_;
};

}  // namespace tolvanne
