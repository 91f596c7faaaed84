/*
 * Assembles three popups from shared pieces and fills in the fields of their controllers.
 * GameScene looks up the shared proxies once and hands them to the popup builders in a Scene. Each
 * builder makes its canvas and window with Root, adds labels and buttons, and collects the labels
 * whose text is a localization key. That list goes through Translate before the controller
 * component is added and wired. The proxies have to be in the scene beforehand, because a failed
 * lookup is stored as null and not repeated.
 */
#include "game/scenes/SettingsBuild.h"

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprites.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/ui/CustomButton.h"
#include "game/adapters/GameAssets.h"
#include "game/scenes/PresentationBuild.h"
#include "game/scenes/SceneBuild.h"
#include "game/scenes/ScenePalette.h"
#include "shell/screens/LanguageMenuControllerProxy.h"
#include "shell/screens/RemoveAccountConfirmationPopup.h"
#include "shell/screens/RestartTheGamePopup.h"
#include "shell/screens/SettingsScreenSettings.h"
#include "shell/screens/SettingsUIController.h"
#include "shell/views/GetTranslation.h"
#include "shell/views/LockitKeyReset.h"

namespace tolvanne {

namespace {

constexpr engine::Color kDim{0, 0, 0, 0.6f};
using palette::kInk;
using palette::kWindow;
// The ink colour at 60% opacity, for the player id and version in the window's footer.
constexpr engine::Color kMuted{0.2f, 0.18f, 0.16f, 0.6f};
constexpr engine::Color kButton{0.35f, 0.55f, 0.8f, 1};
constexpr engine::Color kDanger{0.8f, 0.33f, 0.3f, 1};
constexpr engine::Color kConfirm{0.35f, 0.62f, 0.45f, 1};
// White leaves the toggle sprites in their own colours, since the panel colour acts as a tint.
constexpr engine::Color kToggle{1, 1, 1, 1};
constexpr engine::Color kRedLine{0.85f, 0.15f, 0.12f, 1};
constexpr const char* kToggleOn = "UI/SettingsToggleOn";
constexpr const char* kToggleOff = "UI/SettingsToggleOff";

// Borrowed pointers to the scene's shared proxies, passed to the three popup builders. Each one is
// null if GameScene did not find its object.
struct Scene {
    SFXProxy* sfx = nullptr;
    AnimationProxy* animations = nullptr;
    CommandBufferControllerProxy* commands = nullptr;
};

// The min and max corners are fractions of the parent, so a label scales with the window or button
// it sits in.
engine::Text* Label(engine::GameObject* parent, const char* name, engine::Vector2 min, engine::Vector2 max,
                    const std::string& text, int size, engine::Color color = kInk) {
    auto* label = SceneBuild::Label(SceneBuild::Node(parent, name, min, max), text, size, color,
                                    engine::TextAnchor::MiddleCenter);
    // Labels lie on top of buttons and toggles; if they took raycasts they would catch taps meant
    // for the control beneath.
    label->setRaycastTarget(false);
    return label;
}

// Relies on the button having a direct child named "Label" with a Text on it. Neither step is
// checked for null, so pass it buttons from PopupButton and not toggles, whose texts are named
// "Icon" and "Caption".
engine::Text* ButtonLabel(CustomButton* button) {
    return button->transform()->Find("Label")->gameObject()->GetComponent<engine::Text>();
}

// A popup's root: its canvas, a dimmed backdrop that takes the taps, and its window with the
// canvas group its animations fade.
engine::GameObject* Root(const char* name, int sortingOrder, engine::Vector2 min, engine::Vector2 max,
                         engine::GameObject** window, engine::CanvasGroup** group) {
    auto* root = SceneBuild::Node(nullptr, name);
    SceneBuild::RootCanvas(root, sortingOrder);
    // The backdrop is a sibling of the window and so outside its canvas group: fading the group
    // leaves the dim at its own strength. It is created first so that the window lies over it.
    SceneBuild::FullScreenPanel(SceneBuild::Node(root, "Dim"), kDim);
    *window = SceneBuild::Node(root, "Window", min, max);
    SceneBuild::Panel(*window, kWindow);
    *group = (*window)->AddComponent<engine::CanvasGroup>();
    return root;
}

// The labels that hold localization keys are translated whenever their popup opens, and again at
// once on every change of language.
void Translate(engine::GameObject* root, const std::vector<engine::Text*>& labels) {
    // Each label must still hold its raw key as text when it gets here, because the key is read
    // back from the label and not passed separately. The proxy added to the root is also picked up
    // later by DeleteAccountPopup.
    auto* translation = root->AddComponent<GetTranslation>();
    translation->proxy = root->AddComponent<LocalizationProxy>();
    for (engine::Text* label : labels) {
        // Initialised while the label still shows its key, before Keyed is given the label.
        label->gameObject()->AddComponent<LockitKeyReset>()->Initialise();
        translation->texts.emplace_back(label);
        // Held as a string of its own, so the key stays the same even if the label's text is
        // replaced during the call below.
        const std::string key = label->text();
        PresentationBuild::Keyed(label, key, "");
    }
}

// One toggle: its background is the button's image; the red line strikes it out while off.
SettingsUIController::SettingsButton Toggle(engine::GameObject* window, const char* name, engine::Vector2 min,
                                            engine::Vector2 max, const char* icon, const char* key,
                                            std::vector<engine::Text*>& keyed) {
    // Builds the toggle in its "on" look and returns the parts the controller needs to change it.
    // The caption goes into the keyed list for translation, while the icon is a plain symbol and
    // stays out.
    auto* go = SceneBuild::Node(window, name, min, max);
    auto* background = SceneBuild::Panel(go, kToggle);
    background->setSprite(engine::Sprites::Get(kToggleOn));
    background->setType(engine::ImageType::Sliced);
    auto* button = go->AddComponent<CustomButton>();
    button->setTargetGraphic(background);
    Label(go, "Icon", {0.1f, 0.3f}, {0.9f, 0.95f}, icon, 110);
    keyed.push_back(Label(go, "Caption", {0, 0.02f}, {1, 0.3f}, key, 36));
    auto* line = SceneBuild::Node(go, "RedLine", {0.05f, 0.55f}, {0.95f, 0.65f});
    // The line crosses the middle of the toggle, so it must let taps through to the button.
    SceneBuild::Panel(line, kRedLine)->setRaycastTarget(false);
    auto* lineGroup = line->AddComponent<engine::CanvasGroup>();
    // Hidden at first, in step with the "on" sprite set above. The line is shown through its
    // group's alpha, so the object itself can stay active.
    lineGroup->setAlpha(0);
    SettingsUIController::SettingsButton entry;
    entry.button = button;
    entry.buttonBackground = background;
    entry.buttonRedLine = lineGroup;
    return entry;
}

void SettingsPopup(const Scene& scene) {
    engine::GameObject* window = nullptr;
    engine::CanvasGroup* group = nullptr;
    // The anchors give a window 0.88 of the canvas wide and 0.6 high: about 950 by 1152 units at
    // the 1080 x 1920 reference.
    auto* root = Root("SettingsPopup", SettingsBuild::kSettingsSortingOrder, {0.06f, 0.2f}, {0.94f, 0.8f},
                      &window, &group);
    std::vector<engine::Text*> keyed;
    keyed.push_back(Label(window, "Title", {0.05f, 0.88f}, {0.85f, 0.98f}, "Settings/TITLE", 72));
    auto* close = PresentationBuild::PopupButton(window, "CloseButton", {0.87f, 0.9f}, {0.97f, 0.98f},
                                                 kDanger, "\u2715", scene.sfx);
    // Nothing in an entry made here says which setting it stands for, so the order carries that:
    // effects at 0, music at 1, vibration at 2. Keep it in step with the controller when adding or
    // moving a toggle.
    std::vector<SettingsUIController::SettingsButton> toggles;
    toggles.push_back(Toggle(window, "EffectsToggle", {0.06f, 0.6f}, {0.32f, 0.85f}, "\u266B",
                             "Settings/SOUND_EFFECTS", keyed));
    toggles.push_back(
        Toggle(window, "MusicToggle", {0.37f, 0.6f}, {0.63f, 0.85f}, "\u266A", "Settings/MUSIC", keyed));
    toggles.push_back(Toggle(window, "VibrationToggle", {0.68f, 0.6f}, {0.94f, 0.85f}, "\u2248",
                             "Settings/VIBRATION", keyed));
    // This button and the delete button get no sound proxy, unlike contact and close. The
    // controller receives a click sound and the proxy itself further down.
    auto* language = PresentationBuild::PopupButton(window, "LanguageButton", {0.1f, 0.44f}, {0.9f, 0.55f},
                                                    kButton, "Settings/LANGUAGE", nullptr);
    auto* contact = PresentationBuild::PopupButton(window, "ContactButton", {0.1f, 0.31f}, {0.9f, 0.42f},
                                                   kButton, "Settings/CONTACT_US", scene.sfx);
    auto* remove = PresentationBuild::PopupButton(window, "DeleteAccountButton", {0.1f, 0.18f}, {0.9f, 0.29f},
                                                  kDanger, "Settings/DELETE_ACCOUNT", nullptr);
    // These three captions were created with keys as their text. The close button is left out
    // because its cross is a symbol, not a key.
    for (CustomButton* b : {language, contact, remove}) keyed.push_back(ButtonLabel(b));
    // Starts empty and stays out of the keyed list, since its text is data and not a key; the
    // controller gets the label to fill. The same holds for the version label.
    auto* id = Label(window, "PlayerID", {0.04f, 0.02f}, {0.62f, 0.15f}, "", 30, kMuted);
    id->setAlignment(engine::TextAnchor::LowerLeft);
    auto* versionLabel = Label(window, "Version", {0.62f, 0.02f}, {0.96f, 0.15f}, "", 30, kMuted);
    // The two footer labels meet at 0.62 of the width. Aligning them to opposite outer edges keeps
    // short texts apart.
    versionLabel->setAlignment(engine::TextAnchor::LowerRight);
    Translate(root, keyed);

    auto* c = root->AddComponent<SettingsUIController>();
    c->contactButton = contact;
    c->deleteAccountButton = remove;
    c->closeButton = close;
    c->openLanguagesMenuButton = language;
    c->settingsButtons = toggles;
    // The same two sprite names serve the toggles' first look and the controller's later
    // switching, so a change to the constants reaches both.
    c->backgroundOn = engine::Sprites::Get(kToggleOn);
    c->backgroundOff = engine::Sprites::Get(kToggleOff);
    c->playerIDText = id;
    c->version = versionLabel;
    c->clickSound = engine::AudioClip::Load("Click");
    c->animationProxy = scene.animations;
    c->languageMenuControllerProxy = root->AddComponent<LanguageMenuControllerProxy>();
    c->sfxProxy = scene.sfx;
    // Looked up here and not in Scene because the other two popups have no use for it.
    c->vibrationsProxy = SceneBuild::FindIn<VibrationsProxy>("VibrationsController");
    // A proxy of its own without modules: it carries the save requests and reads the cloud id.
    c->saveLoadProxy = root->AddComponent<SaveLoadProxy>();
    c->commandBufferControllerProxy = scene.commands;
    // Both animations work on the same window and group; the boolean picks showing or hiding, and
    // hiding is given the shorter time, 0.2 against 0.25.
    c->openPopupAnimation = PresentationBuild::PopupAnimation(window->transform(), group, true, 0.25f);
    c->closePopupAnimation = PresentationBuild::PopupAnimation(window->transform(), group, false, 0.2f);
    // The settings asset is used without a null check, so it has to be available before the scene
    // is built.
    c->supportPageUrl = GameAssets::SettingsScreen()->supportPageUrl;
}

// Its canvas sorts at 29 against 27 for the settings popup, so the confirmation appears on top
// while the settings stay open beneath it.
void DeleteAccountPopup(const Scene& scene) {
    engine::GameObject* window = nullptr;
    engine::CanvasGroup* group = nullptr;
    auto* root = Root("RemoveAccountConfirmationPopup", SettingsBuild::kDeleteAccountSortingOrder,
                      {0.08f, 0.33f}, {0.92f, 0.67f}, &window, &group);
    std::vector<engine::Text*> keyed;
    keyed.push_back(
        Label(window, "Title", {0.05f, 0.8f}, {0.95f, 0.96f}, "Settings/DELETE_ACCOUNT_TITLE", 64));
    // Left empty and out of the keyed list: the controller receives this label together with the
    // localization proxy and is the one to supply the text.
    auto* warning = Label(window, "WarningText", {0.06f, 0.36f}, {0.94f, 0.78f}, "", 42);
    auto* confirm = PresentationBuild::PopupButton(window, "ConfirmButton", {0.06f, 0.07f}, {0.47f, 0.3f},
                                                   kDanger, "Settings/DELETE_ACCOUNT_CONFIRM", scene.sfx);
    auto* cancel = PresentationBuild::PopupButton(window, "CancelButton", {0.53f, 0.07f}, {0.94f, 0.3f},
                                                  kConfirm, "Settings/DELETE_ACCOUNT_CANCEL", scene.sfx);
    keyed.push_back(ButtonLabel(confirm));
    keyed.push_back(ButtonLabel(cancel));
    Translate(root, keyed);

    auto* c = root->AddComponent<RemoveAccountConfirmationPopup>();
    c->warningText = warning;
    c->confirmButton = confirm;
    c->cancelButton = cancel;
    // This is the proxy that Translate added to the same root, so Translate has to run before this
    // line or the field ends up null.
    c->localizationProxy = root->GetComponent<LocalizationProxy>();
    c->animationProxy = scene.animations;
    c->commandBufferControllerProxy = scene.commands;
    c->showAnimation = PresentationBuild::PopupAnimation(window->transform(), group, true, 0.25f);
    c->hideAnimation = PresentationBuild::PopupAnimation(window->transform(), group, false, 0.2f);
}

// Sorts at 60, above both other popups. It has one button, to exit, and its controller gets
// neither a hide animation nor the command buffer, so nothing built here offers a way back to the
// game.
void RestartPopup(const Scene& scene) {
    engine::GameObject* window = nullptr;
    engine::CanvasGroup* group = nullptr;
    auto* root = Root("RestartTheGamePopup", SettingsBuild::kRestartSortingOrder, {0.08f, 0.36f},
                      {0.92f, 0.64f}, &window, &group);
    std::vector<engine::Text*> keyed;
    keyed.push_back(Label(window, "Title", {0.05f, 0.76f}, {0.95f, 0.95f}, "Settings/RESTART_TITLE", 64));
    keyed.push_back(Label(window, "Text", {0.06f, 0.36f}, {0.94f, 0.74f}, "Settings/RESTART_THE_GAME", 42));
    auto* exit = PresentationBuild::PopupButton(window, "ExitGameButton", {0.25f, 0.08f}, {0.75f, 0.32f},
                                                kConfirm, "Settings/RESTART_EXIT", scene.sfx);
    keyed.push_back(ButtonLabel(exit));
    Translate(root, keyed);

    auto* c = root->AddComponent<RestartTheGamePopup>();
    c->exitGameButton = exit;
    c->animationProxy = scene.animations;
    c->showAnimationData = PresentationBuild::PopupAnimation(window->transform(), group, true, 0.25f);
}

}  // namespace

// The lookups find active objects by exact name, so renaming or deactivating one of these objects
// leaves the matching field null in every popup that uses it.
void SettingsBuild::GameScene() {
    Scene scene;
    scene.sfx = SceneBuild::FindIn<SFXProxy>("SFXController");
    scene.animations = SceneBuild::FindIn<AnimationProxy>("AnimationController");
    scene.commands = SceneBuild::FindIn<CommandBufferControllerProxy>("CommandBufferController");
    SettingsPopup(scene);
    DeleteAccountPopup(scene);
    RestartPopup(scene);
}

}  // namespace tolvanne
