#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/core/MonoSingleton.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscriptions.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/presentation/animation/AnimationData.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/presentation/input/IGoBackCommand.h"
#include "framework/presentation/sound/SFXController.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/ui/CustomButton.h"
#include "shell/screens/LanguageMenuControllerProxy.h"
#include "shell/screens/PopupAnimationPlayer.h"

namespace tolvanne {

// The settings popup opened from the currency panel: the sound-effect, music and vibration
// toggles (kept in the sound and haptics layers' own records), the player's cloud id, the
// version with its build number, and the buttons to the support page, the language menu and the
// account deletion. A scene singleton that keeps the first instance; callers reach it through
// SettingsUiControllerProxy. Hidden after its start.
class SettingsUIController : public engine::MonoSingleton<SettingsUIController>, public IGoBackCommand {
public:
    static constexpr int kEffects = 0;
    static constexpr int kMusic = 1;
    static constexpr int kVibration = 2;
    static constexpr const char* kBuildInfoResource = "buildinfo_condensed";
    static constexpr const char* kPlayerIdPrefix = "Player ID: \n";

    // One toggle: its button, its background, and the strike line shown while it is off.
    struct SettingsButton {
        engine::Ref<CustomButton> button;
        engine::Ref<engine::Image> buttonBackground;
        engine::Ref<engine::CanvasGroup> buttonRedLine;
        // The click listener made at start.
        engine::ListenerToken onButtonClicked;
    };

    // Editor fields.
    engine::Ref<CustomButton> contactButton;
    engine::Ref<CustomButton> deleteAccountButton;
    engine::Ref<CustomButton> closeButton;
    engine::Ref<CustomButton> openLanguagesMenuButton;
    std::vector<SettingsButton> settingsButtons;  // effects, music, vibration
    engine::SpritePtr backgroundOn;
    engine::SpritePtr backgroundOff;
    engine::Ref<engine::Text> playerIDText;
    engine::Ref<engine::Text> version;
    engine::AudioClipPtr clickSound;
    engine::Ref<AnimationProxy> animationProxy;
    engine::Ref<LanguageMenuControllerProxy> languageMenuControllerProxy;
    engine::Ref<SFXProxy> sfxProxy;
    engine::Ref<VibrationsProxy> vibrationsProxy;
    engine::Ref<SaveLoadProxy> saveLoadProxy;
    engine::Ref<CommandBufferControllerProxy> commandBufferControllerProxy;
    AnimationData openPopupAnimation;
    AnimationData closePopupAnimation;
    // The support page's web address (a setting of the content).
    std::string supportPageUrl;

    // Run-time state: one entry per settings button.
    std::vector<bool> buttonStates;

    void Show();
    void Hide();
    void OnGoBackInputReceived() override { Hide(); }

    // Listeners of the loaded settings: the sound layer's on-flags by sound type (music, effects,
    // ...) and the haptics layer's vibration flag. The toggles follow them; the layers keep the
    // volumes they loaded. A shorter sound array is ignored with a warning.
    void SetSoundStates(std::span<const bool> soundStates);
    void SetVibrationState(bool isActive);
    // The toggle's look and state, and the layer's setting: volume 1 or 0, haptics muted or not.
    // An index outside the toggles is ignored with a warning.
    void SetButtonState(int index, bool isActive);
    void ToggleButtonState(int buttonID);

    void OnContactUs();
    void OnLanguageButtonClicked();
    void OnDeleteAccountButtonClicked();

    // The version label's text: "v " + version + " " + the fourth ';'-separated field of the
    // build description (empty when there is none or it has fewer fields).
    static std::string VersionText(std::string_view applicationVersion,
                                   const std::optional<std::string>& buildDescription);
    // True while the popup is up (from Show until its close animation has ended).
    bool IsShown() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "SettingsUIController"; }

private:
    void OnSoundSettingsLoaded(SFXController::TypesOn states) { SetSoundStates(states); }
    // The look and the state only; false (with a warning) for an index outside the toggles.
    bool ShowButtonState(int index, bool isActive);
    void PlayClick() const;

    engine::ListenerToken vibrationLoaded_;
    bool started_ = false;
    PopupAnimationPlayer player_;
    engine::Subscriptions subscriptions_;
};

}  // namespace tolvanne
