/*
 * Ties the two screen buttons and the settings-loaded event to the background sounds. Awake makes
 * the subscriptions and OnDestroy ends those still held.
 */
#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscriptions.h"
#include "engine/ui/Button.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/ui/IMainCanvas.h"

namespace tolvanne {

// Background music, and the city ambience while the meta map shows.
class AmbientSFXController : public engine::Component {
public:
    engine::Ref<IMainCanvas> canvasController;
    engine::Ref<SFXProxy> sfxProxy;
    engine::Ref<engine::Button> toMetaButton;
    engine::Ref<engine::Button> toBoardButton;
    engine::AudioClipPtr music;
    engine::AudioClipPtr cityBackground;

    void Awake() override;
    void OnDestroy() override;
    std::string typeName() const override { return "AmbientSFXController"; }

    void StartAmbientSound(SFXController::TypesOn typesOn);
    void AdjustAmbientSound();

private:
    bool OnBoard() const;
    engine::Subscriptions subscriptions_;
    // Kept apart from the button subscriptions: this one ends at the first event, while those last
    // until OnDestroy.
    engine::Subscription soundSettingsLoaded_;
};

}  // namespace tolvanne
