/*
 * Builds the controller that switches the Home page between its home and quest layouts, with the
 * two titles that trade places and the button that flips them. HomeScreen first finds the page and
 * the shared proxies in the scene, then makes the controller on a sleeping object, fills in its
 * references and wakes it at the end. Panel gives a title its fade, taking both directions from
 * Fade. The links run both ways: the controller reads its proxy and panel groups from the canvas,
 * and the canvas and the meta map view are handed the controller.
 */
#include "game/scenes/MetaMapUIBuild.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprites.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/ui/CustomButton.h"
#include "game/scenes/CanvasBuild.h"
#include "game/scenes/PresentationBuild.h"
#include "game/scenes/SceneBuild.h"
#include "meta/MetaMapAnimatablePanel.h"
#include "meta/MetaMapUIController.h"
#include "meta/MetaMapViewController.h"
#include "shell/CanvasController.h"
#include "shell/screens/CanvasControllerProxy.h"
#include "shell/tutorial/TutorialClientProxy.h"

namespace tolvanne {

namespace {

constexpr const char* kToggleHomeLook = "Meta/QuestToggle";     // shown in home mode: go building
constexpr const char* kToggleQuestLook = "Meta/QuestToggleOn";  // shown in quest mode: back home
constexpr const char* kToggleTile = "UI/AdsAvailable";
constexpr const char* kToggleSound = "Click";
constexpr const char* kQuestsTerm = "UI/SCREEN_QUESTS";
constexpr const char* kQuestsEnglish = "Build";
const engine::Color kTitleInk{0.13f, 0.18f, 0.33f, 1};

// The unit's duration and the stage's loopDuration come from the same constant, so a new fade time
// changes both together.
AnimationData Fade(engine::CanvasGroup* group, float from, float to) {
    AnimationUnit fade;
    fade.animationTarget = AnimationTarget::Alpha;
    fade.canvasGroupTarget = group;
    fade.duration = MetaMapUIBuild::kPanelFadeSeconds;
    fade.fromFloat = from;
    fade.toFloat = to;
    AnimationStage stage;
    stage.loopDuration = MetaMapUIBuild::kPanelFadeSeconds;
    stage.units = {fade};
    AnimationData data;
    data.stages = {stage};
    return data;
}

// The object's group fades in and out; the data is set before the panel wakes, so its own
// listeners join the records it plays.
MetaMapAnimatablePanel* Panel(engine::GameObject* go, AnimationProxy* animations, bool shown) {
    // A title that already has a canvas group keeps it, so its alpha stays in one place; the two
    // lines below overwrite whatever state that group had.
    auto* group = go->GetComponent<engine::CanvasGroup>();
    if (!group) group = go->AddComponent<engine::CanvasGroup>();
    // The start state equals the end of the matching animation: a shown title starts at alpha 1,
    // where the show fade ends, and a hidden one at 0, so the first change begins without a jump.
    // A hidden title must not catch taps either.
    group->setAlpha(shown ? 1.f : 0.f);
    group->setBlocksRaycasts(shown);
    // The panel component sits on a child so that it can sleep while it is filled in; switching
    // off the title's own object would hide the title as well.
    engine::GameObject* holder = engine::GameObject::Create("Panel", go->transform());
    holder->SetActive(false);
    auto* panel = holder->AddComponent<MetaMapAnimatablePanel>();
    panel->canvasGroup = group;
    panel->animationProxy = animations;
    panel->showAnimationData = Fade(group, 0, 1);
    panel->hideAnimationData = Fade(group, 1, 0);
    holder->SetActive(true);
    return panel;
}

}  // namespace

MetaMapUIController* MetaMapUIBuild::HomeScreen(CanvasController* canvas) {
    engine::GameObject* pages = SceneBuild::FindObject("Pages");
    engine::Transform* page = pages ? pages->transform()->Find("Home") : nullptr;
    // Without a canvas or a Home page nothing has been created yet, and the caller gets null.
    if (!canvas || !page) return nullptr;
    engine::GameObject* home = page->gameObject();
    auto* animations = SceneBuild::InScene<AnimationProxy>(true);
    auto* sfx = SceneBuild::FindIn<SFXProxy>("SFXController");

    auto* go = engine::GameObject::Create("MetaMapUIController");
    // Sleeps until every reference below is set, so the controller and the tutorial client wake
    // with their fields filled.
    go->SetActive(false);
    auto* ui = go->AddComponent<MetaMapUIController>();
    ui->canvasController = canvas->GetComponent<CanvasControllerProxy>();
    ui->commandBufferControllerProxy =
        SceneBuild::FindIn<CommandBufferControllerProxy>("CommandBufferController");
    ui->sfxProxy = sfx;
    ui->audioClip = engine::AudioClip::Load(kToggleSound);
    // Both groups are read from the canvas once, here, so they have to be in place before this
    // call.
    ui->bottomPanel = canvas->bottomPanelCanvasGroup;
    ui->topPanel = canvas->currencyCanvasGroup;

    // Home mode shows the page's own title; quest mode a building title in its place.
    if (engine::Transform* title = home->transform()->Find("Title"))
        ui->homeScreenPanels.emplace_back(Panel(title->gameObject(), animations, true));
    auto* questsTitle = SceneBuild::Node(home, "QuestsTitle", {0.05f, 0.78f}, {0.95f, 0.85f});
    auto* label = SceneBuild::Label(questsTitle, PresentationBuild::Text(kQuestsTerm, kQuestsEnglish), 84,
                                    kTitleInk, engine::TextAnchor::MiddleCenter);
    label->setRaycastTarget(false);
    label->setFontStyle(engine::FontStyle::Bold);
    // The label was created with the words of the current language; the key attached here lets it
    // follow a later change.
    PresentationBuild::Keyed(label, kQuestsTerm, kQuestsEnglish);
    ui->questScreenPanels.emplace_back(Panel(questsTitle, animations, false));

    // The toggle at the left end above the tab bar, level with the play button on the right.
    auto* toggle = SceneBuild::Anchored(home, "QuestToggleButton", {0, 0}, {kToggleSize, kToggleSize},
                                        {36, CanvasBuild::kBottomPanelHeight + 26});
    // The tile is the surface that takes the tap and the button's target graphic. The picture over
    // it ignores raycasts, so a tap in the middle of the button still reaches the tile.
    auto* tile = SceneBuild::Panel(toggle, engine::Color::white());
    tile->setSprite(engine::Sprites::Get(kToggleTile));
    // Inset by 0.14 on each side, the picture covers 0.72 of the button: 0.72 * 170 = 122.4 units.
    auto* picture = SceneBuild::Panel(SceneBuild::Node(toggle, "Picture", {0.14f, 0.14f}, {0.86f, 0.86f}),
                                      engine::Color::white());
    picture->setRaycastTarget(false);
    ui->toggleButtonDefaultSprite = engine::Sprites::Get(kToggleHomeLook);
    ui->toggleButtonPressedSprite = engine::Sprites::Get(kToggleQuestLook);
    // The first look has to agree with the panels above, where the page's title starts shown and
    // the quest title hidden.
    picture->setSprite(ui->toggleButtonDefaultSprite);
    auto* button = toggle->AddComponent<CustomButton>();
    button->setTargetGraphic(tile);
    ui->toggleButton = button;
    ui->toggleButtonImage = picture;

    canvas->metaMapUIController = ui;
    // The scene may still be waking: the view is found, not asked for its live instance.
    if (auto* view = SceneBuild::InScene<MetaMapViewController>(true)) view->UIcontroller = ui;
    // The id is set while the object sleeps, so the client already has it when it wakes.
    go->AddComponent<TutorialClientProxy>()->id = kTutorialId;
    go->SetActive(true);
    return ui;
}

}  // namespace tolvanne
