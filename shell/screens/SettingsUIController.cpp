/*
 * Runs the settings popup. Start wires the buttons and the sound and haptics listeners and then
 * hides the object; Show and Hide play the popup animations and add or remove the popup as a
 * go-back command. A toggle changes in one of two ways. A click goes through ToggleButtonState and
 * SetButtonState, which update the look, pass the value to the sound or haptics layer and then
 * request a local save. A loaded setting goes through ShowButtonState alone, so it is not pushed
 * back to the layer it came from.
 */
#include "shell/screens/SettingsUIController.h"

#include <cctype>
#include <cstddef>

#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/io/Resources.h"
#include "engine/platform/Application.h"
#include "framework/presentation/sound/SoundType.h"
#include "framework/utilities/extensions/Ext.h"
#include "shell/screens/RemoveAccountConfirmationPopup.h"

namespace tolvanne {

namespace {

// Zero-based, so it selects the fourth field of the build description.
constexpr int kBuildField = 3;

// Returns a view into the given text, which must outlive the result. Text of nothing but
// whitespace gives an empty view; without that early return substr would throw on npos.
std::string_view Trim(std::string_view s) {
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    const auto b = s.find_first_not_of(kSpace);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(kSpace) - b + 1);
}

// Only a web address goes to the platform; anything else (a store or app scheme) is refused.
bool IsWebAddress(std::string_view url) {
    std::string scheme;
    for (const char ch : url.substr(0, url.find(':')))
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (scheme != "http" && scheme != "https") return false;
    const std::string_view rest = url.substr(scheme.size());
    return rest.size() > 3 && rest.substr(0, 3) == "://";
}

}  // namespace

std::string SettingsUIController::VersionText(std::string_view applicationVersion,
                                              const std::optional<std::string>& buildDescription) {
    std::string build;
    if (buildDescription) {
        std::string_view rest = Trim(*buildDescription);
        // Each pass drops one field with its semicolon. For "a;b;c;42;e" the rest is "42;e" at
        // field 3 and the build becomes "42". A last field has no semicolon, and substr with npos
        // takes all of it. "a;b" runs out at field 1, so the build stays empty and the label ends
        // in the space after the version.
        for (int field = 0;; ++field) {
            const auto end = rest.find(';');
            if (field == kBuildField) {
                build = std::string(rest.substr(0, end));
                break;
            }
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + 1);
        }
    }
    return "v " + std::string(applicationVersion) + " " + build;
}

void SettingsUIController::Awake() {
    MonoSingleton<SettingsUIController>::Awake();
}

void SettingsUIController::Start() {
    // A duplicate instance wires nothing and keeps started_ false, which makes OnDestroy skip the
    // unsubscribing.
    if (Instance() != this) return;
    for (std::size_t i = 0; i < settingsButtons.size(); ++i) {
        SettingsButton& entry = settingsButtons[i];
        // The listener holds the index and a checked Ref, not a reference to the entry. The index
        // must therefore keep naming the same toggle for as long as the listener lives.
        if (CustomButton* b = entry.button.get())
            entry.onButtonClicked = b->onClick.Add([self = engine::Ref<SettingsUIController>(this), i] {
                if (SettingsUIController* s = self.get()) s->ToggleButtonState(static_cast<int>(i));
            });
    }
    if (CustomButton* b = deleteAccountButton.get())
        subscriptions_.Add(b->onClick, this, &SettingsUIController::OnDeleteAccountButtonClicked);
    if (CustomButton* b = closeButton.get())
        subscriptions_.Add(b->onClick, this, &SettingsUIController::Hide);
    if (CustomButton* b = openLanguagesMenuButton.get())
        subscriptions_.Add(b->onClick, this, &SettingsUIController::OnLanguageButtonClicked);
    // Sized before the loaded-settings listeners are added: ShowButtonState refuses an index
    // outside this vector, so a setting delivered earlier would be dropped. The toggles count as
    // off until a setting arrives.
    buttonStates.assign(settingsButtons.size(), false);

    if (const SFXProxy* sfx = sfxProxy.get())
        sfx->AddOnSoundSettingsLoadedListener(this, &SettingsUIController::OnSoundSettingsLoaded);
    if (const VibrationsProxy* haptics = vibrationsProxy.get())
        vibrationLoaded_ =
            haptics->AddOnSettingsLoadedListener([self = engine::Ref<SettingsUIController>(this)](bool on) {
                if (SettingsUIController* s = self.get()) s->SetVibrationState(on);
            });

    const SaveLoadProxy* save = saveLoadProxy.get();
    if (engine::Text* id = playerIDText.get())
        id->setText(std::string(kPlayerIdPrefix) + (save ? save->GetCloudSaveID() : std::string()));
    if (engine::Text* label = version.get())
        label->setText(
            VersionText(engine::Application::version(), engine::Resources::LoadText(kBuildInfoResource)));
    // From here on OnDestroy has listeners to remove.
    started_ = true;
    gameObject()->SetActive(false);
    if (CustomButton* b = contactButton.get())
        subscriptions_.Add(b->onClick, this, &SettingsUIController::OnContactUs);
}

void SettingsUIController::OnDestroy() {
    // Comes before the started_ check, so the player is also stopped on an instance that was never
    // wired.
    player_.Stop();
    if (!started_) return;
    for (SettingsButton& entry : settingsButtons)
        if (CustomButton* b = entry.button.get()) b->onClick.Remove(entry.onButtonClicked);
    subscriptions_.Clear();
    if (const SFXProxy* sfx = sfxProxy.get())
        sfx->RemoveOnSoundSettingsLoadedListener(this, &SettingsUIController::OnSoundSettingsLoaded);
    if (const VibrationsProxy* haptics = vibrationsProxy.get())
        haptics->RemoveOnSettingsLoadedListener(vibrationLoaded_);
    if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get())
        commands->RemoveCommand(this);
}

bool SettingsUIController::IsShown() const {
    // Both conditions must hold, so the result can turn false while the object is still active.
    return gameObject()->activeSelf() && !player_.closing();
}

void SettingsUIController::Show() {
    if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get())
        commands->AddCommand(this);
    player_.Open(gameObject(), animationProxy.get(), openPopupAnimation);
}

void SettingsUIController::Hide() {
    if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get())
        commands->RemoveCommand(this);
    player_.Close(gameObject(), animationProxy.get(), closePopupAnimation);
}

void SettingsUIController::SetSoundStates(std::span<const bool> soundStates) {
    // The array must reach the effects flag, or neither toggle changes.
    if (soundStates.size() <= static_cast<std::size_t>(SoundType::Effect)) {
        engine::Debug::LogWarning("[Settings] Sound settings with " + std::to_string(soundStates.size()) +
                                      " entries ignored: music and effects are needed",
                                  this);
        return;
    }
    // The flags are indexed by SoundType, but the toggles have an order of their own (effects 0,
    // music 1), so each flag is matched to its toggle by name.
    ShowButtonState(kMusic, soundStates[static_cast<std::size_t>(SoundType::Music)]);
    ShowButtonState(kEffects, soundStates[static_cast<std::size_t>(SoundType::Effect)]);
}

void SettingsUIController::SetVibrationState(bool isActive) {
    ShowButtonState(kVibration, isActive);
}

bool SettingsUIController::ShowButtonState(int index, bool isActive) {
    // Both vectors are checked because they are filled at different times: settingsButtons comes
    // from the editor, while buttonStates is empty until Start. A call before Start ends here with
    // the warning.
    if (index < 0 || static_cast<std::size_t>(index) >= settingsButtons.size() ||
        static_cast<std::size_t>(index) >= buttonStates.size()) {
        engine::Debug::LogWarning("[Settings] No settings toggle " + std::to_string(index) + "; ignored",
                                  this);
        return false;
    }
    const SettingsButton& entry = settingsButtons[static_cast<std::size_t>(index)];
    if (engine::Image* background = entry.buttonBackground.get())
        background->setSprite(isActive ? backgroundOn : backgroundOff);
    if (engine::CanvasGroup* line = entry.buttonRedLine.get()) {
        if (isActive)
            Ext::Hide(line);
        else
            Ext::Show(line);
    }
    buttonStates[static_cast<std::size_t>(index)] = isActive;
    return true;
}

void SettingsUIController::SetButtonState(int index, bool isActive) {
    // An index that has no toggle stops here, before a layer is touched.
    if (!ShowButtonState(index, isActive)) return;
    const float volume = isActive ? 1.0f : 0.0f;
    switch (index) {
        case kVibration:
            // The haptics layer takes a muted flag, the opposite of the toggle's on flag.
            if (const VibrationsProxy* haptics = vibrationsProxy.get()) haptics->SetMuted(!isActive);
            break;
        case kMusic:
            if (const SFXProxy* sfx = sfxProxy.get()) sfx->SetVolume(SoundType::Music, volume);
            break;
        case kEffects:
            if (const SFXProxy* sfx = sfxProxy.get()) {
                // The effects toggle drives two sound types, so both need the same volume or merge
                // sounds would keep their old one.
                sfx->SetVolume(SoundType::Effect, volume);
                sfx->SetVolume(SoundType::MergeEffect, volume);
            }
            break;
        // A toggle added beyond the three known ones changes its look and state only.
        default:
            break;
    }
}

void SettingsUIController::ToggleButtonState(int buttonID) {
    if (buttonID < 0 || static_cast<std::size_t>(buttonID) >= buttonStates.size()) {
        engine::Debug::LogWarning("[Settings] No settings toggle " + std::to_string(buttonID) + " to toggle",
                                  this);
        return;
    }
    // Flips the recorded state: with buttonStates[1] true, SetButtonState(1, false) sets the music
    // volume to 0. The save request has to follow, so that the layer already holds the new value.
    SetButtonState(buttonID, !buttonStates[static_cast<std::size_t>(buttonID)]);
    // The sound and haptics layers store the settings with their own records.
    if (SaveLoadProxy* save = saveLoadProxy.get()) save->RequestLocalSave();
}

void SettingsUIController::OnContactUs() {
    // The address is checked at each click, so a value changed at run time is covered too.
    if (!IsWebAddress(supportPageUrl)) {
        engine::Debug::LogWarning("[Settings] The support page address \"" + supportPageUrl +
                                      "\" is not a web address (http or https); nothing opened",
                                  this);
        return;
    }
    engine::Application::OpenURL(supportPageUrl);
}

void SettingsUIController::OnLanguageButtonClicked() {
    if (LanguageMenuControllerProxy* menu = languageMenuControllerProxy.get()) menu->OpenLanguageMenu();
    PlayClick();
}

void SettingsUIController::OnDeleteAccountButtonClicked() {
    PlayClick();
    if (RemoveAccountConfirmationPopup* popup = RemoveAccountConfirmationPopup::Instance())
        popup->Show();
    else
        engine::Debug::LogWarning("[Settings] There is no delete-account popup to show", this);
}

void SettingsUIController::PlayClick() const {
    if (const SFXProxy* sfx = sfxProxy.get()) sfx->PlaySoundEffect(clickSound);
}

}  // namespace tolvanne
