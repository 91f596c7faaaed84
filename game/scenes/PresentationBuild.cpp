/*
 * Assembles the parts of a scene that the player hears, feels and sees moving, along with the back
 * key's route to the exit popup. GameScene runs the steps in a fixed order, because later ones
 * take proxies and components that earlier ones made: animations, canvas controller, ads proxy,
 * sound, haptics, input and last the exit popup. The helpers for text, popup animations and popup
 * buttons are public, and ExitPopup uses them as well. Sound hands its proxy on through the scene,
 * under the object name SFXController, not as a return value.
 */
#include "game/scenes/PresentationBuild.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/haptics/HapticsVibration.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ads/AdsProxy.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/haptics/Vibrate.h"
#include "framework/presentation/haptics/VibrationsController.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "framework/presentation/input/CommandBufferController.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/presentation/input/ExitGamePopupViewController.h"
#include "framework/presentation/input/OsInputController.h"
#include "framework/presentation/input/OsInputControllerProxy.h"
#include "framework/presentation/sound/AmbientSFXController.h"
#include "framework/presentation/sound/AudioSourcePool.h"
#include "framework/presentation/sound/PlayOnClickButtonSFX.h"
#include "framework/presentation/sound/SFXController.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/services/LocalizationController.h"
#include "framework/startup/ConnectionFailurePopup.h"
#include "framework/ui/CustomButton.h"
#include "framework/ui/LocalizedLabel.h"
#include "framework/ui/UIRaycastTarget.h"
#include "game/adapters/GameAssets.h"
#include "game/adapters/GameSaveModules.h"
#include "game/scenes/SceneBuild.h"
#include "game/scenes/ScenePalette.h"
#include "shell/CanvasController.h"

namespace tolvanne {

namespace {

using palette::kInk;
using palette::kWindow;
constexpr engine::Color kExit{0.85f, 0.36f, 0.3f, 1};
constexpr engine::Color kCancel{0.35f, 0.62f, 0.45f, 1};
constexpr int kAudioPoolSize = 4;

// Sets just what the units here have in common; the caller still has to fill in the target object
// and the from and to values that fit the chosen kind.
AnimationUnit Unit(AnimationTarget target, float duration) {
    AnimationUnit u;
    u.animationTarget = target;
    u.duration = duration;
    return u;
}

}  // namespace

// The looked-up text counts only when the lookup succeeds; otherwise english is returned. It must
// not be null, since a std::string is built from it.
std::string PresentationBuild::Text(const std::string& term, const char* english) {
    std::string text;
    return LocalizationController::TryGetTranslation(term, text) ? text : english;
}

engine::Text* PresentationBuild::Keyed(engine::Text* label, const std::string& term, const char* english) {
    LocalizedLabel::Attach(label, term, english);
    return label;
}

// Finds the label by its words, so it has to run while the label still shows what Text returned
// for the same term and english. With no translation for UI/EXIT_GAME_EXIT, for example, it looks
// for a label reading exactly "Exit". The first match gets the key and the search stops, so a
// second label with the same words stays without one.
void PresentationBuild::Keyed(engine::GameObject* root, const std::string& term, const char* english) {
    if (!root) return;
    const std::string shown = Text(term, english);
    for (engine::Text* label : root->GetComponentsInChildren<engine::Text>(true))
        if (label->text() == shown) {
            LocalizedLabel::Attach(label, term, english);
            return;
        }
    engine::Debug::LogWarning("[Scenes] No label under " + root->name() + " shows " + term);
}

// Both units share one stage and one duration, so the window scales and fades together. Hiding is
// the mirror of showing: scale 0.7 to 1 with alpha 0 to 1 on the way in, and the same values
// swapped on the way out. The z scale stays at 1.
AnimationData PresentationBuild::PopupAnimation(engine::Transform* window, engine::CanvasGroup* group,
                                                bool show, float seconds) {
    AnimationUnit scale = Unit(AnimationTarget::LocalScale, seconds);
    scale.transformTarget = window;
    scale.fromVector3 = show ? engine::Vector3{0.7f, 0.7f, 1} : engine::Vector3::one();
    scale.toVector3 = show ? engine::Vector3::one() : engine::Vector3{0.7f, 0.7f, 1};
    AnimationUnit fade = Unit(AnimationTarget::Alpha, seconds);
    fade.canvasGroupTarget = group;
    fade.fromFloat = show ? 0.0f : 1.0f;
    fade.toFloat = show ? 1.0f : 0.0f;
    AnimationStage stage;
    stage.units = {scale, fade};
    AnimationData data;
    data.stages = {stage};
    return data;
}

// The coloured image is the button's target graphic and its tap surface; what a click does is left
// to the caller.
CustomButton* PresentationBuild::PopupButton(engine::GameObject* parent, const char* name,
                                             engine::Vector2 min, engine::Vector2 max, engine::Color color,
                                             const std::string& label, SFXProxy* sfx) {
    auto* go = SceneBuild::Node(parent, name, min, max);
    auto* image = SceneBuild::Panel(go, color);
    auto* button = go->AddComponent<CustomButton>();
    button->setTargetGraphic(image);
    button->sfxProxy = sfx;
    // The label covers the button, so it must ignore raycasts or it would take the taps meant for
    // the image below.
    SceneBuild::Label(SceneBuild::Node(go, "Label"), label, 56, engine::Color::white(),
                      engine::TextAnchor::MiddleCenter)
        ->setRaycastTarget(false);
    return button;
}

namespace {

// Expects a CanvasController on the canvas already, since the ambient controller takes it from
// there. The object's name matters too: GameScene finds the sound proxy by it afterwards.
void Sound(engine::GameObject* canvas, AdsProxy* ads) {
    auto* go = engine::GameObject::Create("SFXController");
    auto* pool = SceneBuild::Node(nullptr, "AudioSources")->AddComponent<AudioSourcePool>();
    // Node made the pool at the scene's root; it moves under the controller keeping its local
    // placement, which is what the false asks for.
    pool->gameObject()->transform()->SetParent(go->transform(), false);
    // The template is a recipe that runs on a fresh object: it adds the pool item and the audio
    // source on the same object and ties them together.
    pool->itemTemplate = engine::Template{"AudioSource", [](engine::GameObject& g) {
                                              auto* item = g.AddComponent<AudioSourceItem>();
                                              item->source = g.AddComponent<engine::AudioSource>();
                                          }};
    pool->poolParent = pool->transform();
    pool->setInitialPoolSize(kAudioPoolSize);
    auto* sfx = go->AddComponent<SFXController>();
    sfx->sfxSettings = GameAssets::SFX();
    sfx->audioSourcePool = pool;
    sfx->adsProxy = ads;
    sfx->saveLoadProxy = GameSaveModules::Attach(go, "SFXController");
    auto* proxy = go->AddComponent<SFXProxy>();

    auto* ambient = engine::GameObject::Create("AmbientSFXController")->AddComponent<AmbientSFXController>();
    ambient->canvasController = canvas->GetComponent<CanvasController>();
    ambient->sfxProxy = proxy;
    ambient->music = engine::AudioClip::Load("MusicLoop");
    ambient->cityBackground = engine::AudioClip::Load("CityAmbience");
}

void Haptics() {
    auto* go = engine::GameObject::Create("VibrationsController");
    auto* haptics = go->AddComponent<VibrationsController>();
    haptics->vibration = go->AddComponent<engine::HapticsVibration>();
    haptics->saveLoadProxy = GameSaveModules::Attach(go, "VibrationsController");
    go->AddComponent<VibrationsProxy>();
    go->AddComponent<Vibrate>();
}

// Builds the window and its buttons first and the controller last, because the controller is wired
// to the finished pieces.
void ExitPopup(engine::GameObject* canvas, CommandBufferControllerProxy* commands, AnimationProxy* animations,
               SFXProxy* sfx) {
    auto* popup = SceneBuild::Node(canvas, "ExitGamePopup");
    SceneBuild::OverlayCanvas(popup, 500);
    // The dark backdrop lies on the popup itself, outside the window's canvas group, so the
    // window's scale and fade below do not touch it.
    SceneBuild::FullScreenPanel(popup, engine::Color{0, 0, 0, 0.55f});
    auto* window = SceneBuild::Node(popup, "Window", {0.1f, 0.35f}, {0.9f, 0.65f});
    SceneBuild::Panel(window, kWindow);
    auto* group = window->AddComponent<engine::CanvasGroup>();
    // Title and question are created empty; their words come from the key that is attached to
    // them.
    PresentationBuild::Keyed(
        SceneBuild::Label(SceneBuild::Node(window, "Title", {0.05f, 0.72f}, {0.95f, 0.95f}), "", 72, kInk,
                          engine::TextAnchor::MiddleCenter),
        "UI/EXIT_GAME_TITLE", "Leaving already?");
    PresentationBuild::Keyed(
        SceneBuild::Label(SceneBuild::Node(window, "Question", {0.05f, 0.42f}, {0.95f, 0.7f}), "", 48, kInk,
                          engine::TextAnchor::MiddleCenter),
        "UI/EXIT_GAME_QUESTION", "Do you want to quit the game?");
    // The two buttons are equally wide, 0.46 - 0.08 = 0.92 - 0.54 = 0.38 of the window, with a gap
    // of 0.08 between them.
    auto* exit = PresentationBuild::PopupButton(window, "ExitButton", {0.08f, 0.08f}, {0.46f, 0.34f}, kExit,
                                                PresentationBuild::Text("UI/EXIT_GAME_EXIT", "Exit"), sfx);
    auto* cancel =
        PresentationBuild::PopupButton(window, "CancelButton", {0.54f, 0.08f}, {0.92f, 0.34f}, kCancel,
                                       PresentationBuild::Text("UI/EXIT_GAME_CANCEL", "Cancel"), sfx);
    // PopupButton does not return its label, so the label is found again by its words. Term and
    // English text must therefore be the same as in the calls above.
    PresentationBuild::Keyed(exit->gameObject(), "UI/EXIT_GAME_EXIT", "Exit");
    PresentationBuild::Keyed(cancel->gameObject(), "UI/EXIT_GAME_CANCEL", "Cancel");
    auto* controller = popup->AddComponent<ExitGamePopupViewController>();
    controller->commandBufferControllerProxy = commands;
    controller->animationProxy = animations;
    controller->exitButton = exit;
    controller->cancelButton = cancel;
    // Closing is a little quicker than opening, 0.15 s against 0.2 s.
    controller->showPopupAnimationData =
        PresentationBuild::PopupAnimation(window->transform(), group, true, 0.2f);
    controller->hidePopupAnimationData =
        PresentationBuild::PopupAnimation(window->transform(), group, false, 0.15f);

    // The click sound of the scene's buttons.
    auto* clicks = engine::GameObject::Create("ButtonClickSFX")->AddComponent<PlayOnClickButtonSFX>();
    // The list holds this popup's two buttons; a button made elsewhere does not join it by itself.
    clicks->buttons = {exit, cancel};
    clicks->sfxProxy = sfx;
    clicks->clip = engine::AudioClip::Load("Click");
}

}  // namespace

// Controller and proxy share one object, and that object is returned so that callers can fetch the
// proxy from it, as GameScene and ConnectionSpinner do.
engine::GameObject* PresentationBuild::Animations(const char* name) {
    auto* go = engine::GameObject::Create(name);
    go->AddComponent<AnimationController>();
    go->AddComponent<AnimationProxy>();
    return go;
}

// Hands the popup its data and proxy without playing anything. The object given as animations
// needs an AnimationProxy, as one made by Animations has.
void PresentationBuild::ConnectionSpinner(ConnectionFailurePopup* popup, engine::GameObject* spinnerGraphic,
                                          engine::GameObject* animations) {
    AnimationUnit spin = Unit(AnimationTarget::Rotation, 1.0f);
    spin.transformTarget = spinnerGraphic->transform();
    spin.fromVector3 = {0, 0, 0};
    // One full turn in one second. The angles 0 and -360 are the same pose, so a repeat starts
    // without a visible jump.
    spin.toVector3 = {0, 0, -360};
    AnimationStage stage;
    stage.units = {spin};
    AnimationData data;
    data.outerLoopCount = -1;
    data.stages = {stage};
    popup->spinningLoadingAnimationData = data;
    popup->animationProxy = animations->GetComponent<AnimationProxy>();
}

AnimationProxy* PresentationBuild::GameScene(engine::GameObject* canvas) {
    // The publisher core keeps its own event system for the run; a second one would deliver every
    // pointer event twice (each tap on the board counted as two).
    if (!engine::EventSystem::current())
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    // The animation controller first: the canvas plays its tab highlight when it is created.
    auto* animations = Animations()->GetComponent<AnimationProxy>();
    // Has to come before Sound, which reads this component from the canvas.
    canvas->AddComponent<CanvasController>();
    // The ads layer's proxy, built with the ads controller; a scene without one gets a bare proxy.
    engine::GameObject* adsObject = SceneBuild::FindObject("AdsController");
    AdsProxy* ads = adsObject ? adsObject->GetComponent<AdsProxy>() : nullptr;
    // Covers both a scene without the ads object and an ads object that carries no proxy, so Sound
    // receives a proxy in either case.
    if (!ads) ads = engine::GameObject::Create("AdsProxy")->AddComponent<AdsProxy>();
    Sound(canvas, ads);
    Haptics();

    // The input chain is built from its source upwards: the OS input proxy feeds the command
    // buffer controller, whose own proxy goes to the exit popup. Each link needs the pointer made
    // just before it.
    auto* input = engine::GameObject::Create("OsInputController");
    input->AddComponent<OsInputController>();
    auto* inputProxy = input->AddComponent<OsInputControllerProxy>();
    auto* commands = engine::GameObject::Create("CommandBufferController");
    commands->AddComponent<CommandBufferController>()->osInputControllerProxy = inputProxy;
    auto* commandsProxy = commands->AddComponent<CommandBufferControllerProxy>();

    // Sound returns nothing, so its proxy is looked up by the name of the object it created; the
    // two names have to stay equal.
    auto* sfx = SceneBuild::FindIn<SFXProxy>("SFXController");
    ExitPopup(canvas, commandsProxy, animations, sfx);
    return animations;
}

}  // namespace tolvanne
