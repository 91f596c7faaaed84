/*
 * Builds the quest controller of the game scene and the recipes for the quest bubbles that float
 * over the map. GameScene wires the controller to the model, the view and the scene's services
 * while it sleeps, then wakes it; the bubbles themselves are made later, when one of the two
 * templates runs Bubble. JoinHomeScreen is a second step for when the Home screen's switch exists:
 * it links that controller with the quests and puts the badge on the toggle button. Both steps
 * share the QuestProxy and the economy proxy that GameScene created.
 */
#include "game/scenes/QuestsBuild.h"

#include "board/economy/EconomyProxy.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "events/LeaderboardBadgeView.h"
#include "events/LuckyWheelProxy.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/presentation/animation/AnimationData.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/services/LocalizationProxy.h"
#include "game/adapters/GameAssets.h"
#include "game/scenes/SceneBuild.h"
#include "meta/BuildingCustomizationConfig.h"
#include "meta/MetaMapController.h"
#include "meta/MetaMapUIController.h"
#include "meta/MetaMapViewController.h"
#include "meta/QuestController.h"
#include "meta/QuestProxy.h"
#include "meta/QuestView.h"
#include "meta/QuestWarningIndicator.h"
#include "shell/screens/CanvasControllerProxy.h"
#include "shell/tutorial/TutorialTriggerProxy.h"
#include "shop/PiggyBankProxy.h"

namespace tolvanne {

namespace {

constexpr engine::Color kCloud{1, 1, 1, 0.96f};
constexpr engine::Color kClear{1, 1, 1, 0};
constexpr engine::Color kInk{0.2f, 0.16f, 0.12f, 1};
constexpr engine::Vector2 kMaximized{230, 110};
constexpr engine::Vector2 kMinimized{170, 80};
constexpr float kStatePopSeconds = 0.2f;

// For decoration: the picture ignores raycasts so that it takes no taps from the button beneath
// it, and it keeps its aspect, so the size is a box to fit into and not an exact size.
engine::Image* Picture(engine::GameObject* parent, const char* name, const char* sprite,
                       engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 offset) {
    auto* image = SceneBuild::Anchored(parent, name, anchor, size, offset)->AddComponent<engine::Image>();
    image->setSprite(engine::Sprites::Get(sprite));
    image->setPreserveAspect(true);
    image->setRaycastTarget(false);
    return image;
}

// A state's cloud pops to its size as the state takes over (the animation's start shows it).
AnimationData StatePop(engine::GameObject* state, float fromScale, QuestView* view, bool maximized) {
    // The pop runs from fromScale to the state's natural size. The caller passes the other state's
    // width relative to this one's, so the new cloud starts about as wide as the one it replaces.
    AnimationUnit pop;
    pop.animationTarget = AnimationTarget::LocalScale;
    pop.transformTarget = state->transform();
    pop.duration = kStatePopSeconds;
    pop.fromVector3 = {fromScale, fromScale, 1};
    pop.toVector3 = engine::Vector3::one();
    AnimationStage stage;
    stage.loopDuration = kStatePopSeconds;
    stage.units = {pop};
    AnimationData data;
    data.stages = {stage};
    // The listener keeps a Ref and checks it at every start, so it does nothing when the bubble
    // can no longer be reached.
    engine::Ref<QuestView> bubble(view);
    data.onAnimationStarted.Add([bubble, maximized] {
        if (QuestView* v = bubble.get()) maximized ? v->SetMaximizedState() : v->SetMinimizedState();
    });
    return data;
}

// The bubble: a cloud (large in quest mode, small in home mode) with the price or the redesign
// word, an icon, a checkmark for the affordable look and a light sweeping over it.
void Bubble(engine::GameObject& root, bool redesign, const engine::Ref<AnimationProxy>& animations) {
    // Anchored to the parent's bottom left corner with a centred pivot, so a position counts from
    // the corner where screen points begin, and the bubble is centred on it.
    auto* rect = root.AddComponent<engine::RectTransform>();
    rect->setAnchorMin({0, 0});
    rect->setAnchorMax({0, 0});
    rect->setPivot({0.5f, 0.5f});
    rect->setSizeDelta(kMaximized);
    auto* body = SceneBuild::Anchored(&root, "Body", {0.5f, 0.5f}, kMaximized);
    // Invisible, but it gives the button a surface to be tapped. The clouds, the pictures and the
    // price ignore raycasts, so the tap lands here whichever cloud is showing.
    SceneBuild::Panel(body, kClear);
    auto* button = body->AddComponent<engine::Button>();

    auto* maximized = SceneBuild::Anchored(body, "Maximized", {0.5f, 0.5f}, kMaximized);
    SceneBuild::Panel(maximized, kCloud)->setRaycastTarget(false);
    auto* minimized = SceneBuild::Anchored(body, "Minimized", {0.5f, 0.5f}, kMinimized);
    SceneBuild::Panel(minimized, kCloud)->setRaycastTarget(false);
    // A new bubble starts in the small state; the animations built at the end of this function
    // swap the two.
    minimized->SetActive(true);
    maximized->SetActive(false);
    auto* cloud = maximized->AddComponent<engine::LayoutElement>();
    cloud->setPreferredWidth(kMaximized.x);

    // The mask is as large as the small cloud and clips the light to it. The light is 60 wide and
    // waits at x = -240, so it spans -270 to -210 while the mask spans -85 to 85: it starts fully
    // out of sight.
    auto* mask = SceneBuild::Anchored(body, "LightMask", {0.5f, 0.5f}, kMinimized);
    mask->AddComponent<engine::RectMask2D>();
    auto* light = Picture(mask, "Light", "Meta/QuestLight", {0.5f, 0.5f}, {60, 60}, {-240, 0});
    light->gameObject()->SetActive(false);

    // Icon and price are placed for the small cloud and belong to neither state: the icon spans
    // -75 to -25 and the price box -28 to 72, both within -85 to 85, so they stay put when the
    // clouds swap.
    Picture(body, "Icon", redesign ? "Meta/QuestRedesign" : "icon_coin", {0.5f, 0.5f}, {50, 50}, {-50, 0});
    auto* label = SceneBuild::Label(SceneBuild::Anchored(body, "Price", {0.5f, 0.5f}, {100, 64}, {22, 0}), "",
                                    34, kInk, engine::TextAnchor::MiddleCenter);
    label->setRaycastTarget(false);
    // On the cloud's top right corner, clear of the price.
    auto* check = Picture(body, "Checkmark", "Meta/QuestCheckmark", {0.5f, 0.5f}, {40, 40},
                          {kMinimized.x / 2, kMinimized.y / 2});
    // Hidden through its alpha while the object stays active; the view receives this group, not
    // the picture.
    auto* checkGroup = check->gameObject()->AddComponent<engine::CanvasGroup>();
    checkGroup->setAlpha(0);

    auto* view = root.AddComponent<QuestView>();
    view->bodyRectTransform = body->transform();
    view->cloudLayoutElement = cloud;
    view->currencyAmountLabel = label;
    view->checkmark = checkGroup;
    view->mainButton = button;
    view->minimizedState = minimized;
    view->maximizedState = maximized;
    view->buttonLightVFX = light->transform();
    view->isRedesign = redesign;
    view->localizationProxy = root.AddComponent<LocalizationProxy>();
    view->buttonLightVFXDelay = 2.5f;
    view->buttonLightVFXAnimationTime = 0.7f;
    view->questScaleAnimationTime = 0.25f;
    view->questbounceAnimationTime = 0.55f;
    view->yMovementRangeQuest = 18;
    view->questBounceDelayTime = 0.2f;
    view->bounceStartDelay = 0.3f;
    view->animationProxy = animations;
    // The start scales come from the widths: 170 / 230 is about 0.74 for growing and 230 / 170
    // about 1.35 for shrinking. One factor serves both axes, so the heights match nearly, not
    // exactly (80 / 110 is about 0.73).
    view->maximizeAnimationData = StatePop(maximized, kMinimized.x / kMaximized.x, view, true);
    view->minimizeAnimationData = StatePop(minimized, kMaximized.x / kMinimized.x, view, false);
}

}  // namespace

// The view may be null, in which case the controller simply gets no camera. The Home object and
// the sound controller are looked up by name, so they should be built before this call.
QuestController* QuestsBuild::GameScene(MetaMapController* model, MetaMapViewController* view) {
    engine::GameObject* home = SceneBuild::FindObject("Home");
    // Screen-space: the bubbles take the camera's screen points as their positions.
    auto* container = SceneBuild::Node(home, "QuestBubbles");
    auto* target = SceneBuild::Anchored(container, "QuestTutorialTarget", {0, 0}, {10, 10});

    auto* go = engine::GameObject::Create("QuestController");
    // Kept asleep while the fields are set, so the components added here wake together with their
    // references in place.
    go->SetActive(false);
    auto* quests = go->AddComponent<QuestController>();
    quests->analyticsConfig = GameAssets::DTDAnalytics();
    quests->mainCamera = view ? view->mainCamera.get() : nullptr;
    quests->settings = GameAssets::GameplaySettings();
    quests->buildingCustomizationConfig = GameAssets::BuildingCustomization();
    quests->metaMapViewController = view;
    quests->metaMapController = model;
    quests->canvasController = SceneBuild::FindIn<CanvasControllerProxy>("GameCanvas");
    // The templates run after this function has returned, so they capture the reference by value
    // and carry their own copy.
    const engine::Ref<AnimationProxy> animations(SceneBuild::InScene<AnimationProxy>(true));
    quests->questViewPrefab = {"QuestView",
                               [animations](engine::GameObject& g) { Bubble(g, false, animations); }};
    // The same builder with the redesign flag set, which changes the icon and the view's
    // isRedesign.
    quests->questViewRedesignPrefab = {"QuestViewRedesign",
                                       [animations](engine::GameObject& g) { Bubble(g, true, animations); }};
    quests->questViewParent = container->transform();
    quests->analyticsProxy = go->AddComponent<AnalyticsProxy>();
    quests->economyProxy = go->AddComponent<EconomyProxy>();
    quests->piggyBankProxy = go->AddComponent<PiggyBankProxy>();
    quests->luckyWheelProxy = go->AddComponent<LuckyWheelProxy>();
    quests->leaderboardBadge = SceneBuild::InScene<LeaderboardBadgeView>(true);
    quests->sfxProxy = SceneBuild::FindIn<SFXProxy>("SFXController");
    quests->onQuestBubbleSFX = engine::AudioClip::Load("Pop");
    quests->onQuestBubbleClickSFX = engine::AudioClip::Load("Click");
    // Above the building's picture, which stands on its position.
    quests->defaultQuestLocalOffset = {0, 0.85f};
    quests->nextQuestDelay = 0.6f;
    quests->tutorialTargetTransform = target->transform();
    // Belongs on the controller's own object, because JoinHomeScreen fetches it from there.
    go->AddComponent<QuestProxy>();
    go->AddComponent<TutorialTriggerProxy>()->id = kTutorialId;
    go->SetActive(true);
    return quests;
}

// Call it once, after both controllers exist: it does not look for an earlier badge, so another
// call would add a second one. The quest controller has been awake since GameScene and has no UI
// controller from this code until now.
void QuestsBuild::JoinHomeScreen(QuestController* quests, MetaMapUIController* ui,
                                 MetaMapViewController* view) {
    if (!quests || !ui) return;
    quests->metaMapUIController = ui;
    auto* proxy = quests->GetComponent<QuestProxy>();
    ui->questProxy = proxy;
    // The quest badge sits on the toggle's upper right corner while a quest is affordable.
    engine::GameObject* toggle = ui->toggleButton ? ui->toggleButton->gameObject() : nullptr;
    // Without a toggle the two controllers stay linked; just the badge and its indicator are left
    // out.
    if (!toggle) return;
    // The anchors reach past the button's edge: on a toggle 170 units wide the badge measures 0.4
    // * 170 = 68 units and sticks out by 0.02 * 170 = 3.4 at the top and on the right.
    auto* badge = SceneBuild::Node(toggle, "QuestBadge", {0.62f, 0.62f}, {1.02f, 1.02f});
    auto* picture = SceneBuild::Panel(badge, engine::Color::white());
    picture->setSprite(engine::Sprites::Get(kBadgePicture));
    picture->setRaycastTarget(false);
    badge->SetActive(false);
    // Made asleep: it subscribes to its sources when it wakes, once they are set.
    auto* holder = SceneBuild::Node(toggle, "QuestIndicator");
    holder->SetActive(false);
    // The indicator has its own holder and not the badge, since the badge is the object being
    // switched off and would put the indicator to sleep with it.
    auto* indicator = holder->AddComponent<QuestWarningIndicator>();
    indicator->icon = badge;
    indicator->economyProxy = quests->economyProxy;
    indicator->questProxy = proxy;
    indicator->metaMapViewController = view;
    holder->SetActive(true);
    // A first check by hand sets the badge for the present state, without waiting for one of the
    // sources to report a change.
    indicator->CheckIndicatorStatus();
}

}  // namespace tolvanne
