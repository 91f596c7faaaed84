/*
 * Builds the order card and the flight of an order's items into it. A card comes from a template:
 * the pool gets a name and a build function, and that function adds the view first and then fills
 * the view's references as each part of the card is created. Parts that depend on the order's
 * state, such as the rays, marks, badges and Collect, start hidden and are handed to the view. The
 * card's numbers and curves come from one settings record, loaded on first use and shared by the
 * cards and the items animation.
 */
#include "game/scenes/TaskCardBuild.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayControllerProxy.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/Resources.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/remoteconfig/devtools/DevToolsConfig.h"
#include "framework/remoteconfig/devtools/DisableIfProd.h"
#include "game/adapters/GameAssets.h"
#include "game/scenes/PresentationBuild.h"
#include "game/scenes/SceneBuild.h"
#include "shell/orders/TaskItemsAnimationController.h"
#include "shell/orders/TaskView.h"
#include "shell/orders/TaskViewPool.h"
#include "shop/FlashSaleProxy.h"

namespace tolvanne {

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// Slots are square. The items area is 0.28 of the card's 220 units high, or 61.6, which leaves a
// slot of 60 just enough room.
constexpr float kSlotSize = 60;
// A flying item starts at this size and ends at it times itemFlightEndScale; filling a slot of 60
// takes an end scale of about 0.55.
constexpr float kFakeItemSize = 110;
const Color kCardColor{0.99f, 0.95f, 0.86f, 1};
const Color kFrameColor{0.72f, 0.55f, 0.36f, 1};
const Color kItemsColor{0.86f, 0.76f, 0.6f, 1};
// Alpha is 0, so the found overlay is built active but invisible; showing it is a matter of
// raising its alpha.
const Color kFoundColor{0.55f, 0.85f, 0.45f, 0};
const Color kCollectColor{0.35f, 0.75f, 0.3f, 1};
const Color kInk{0.25f, 0.18f, 0.1f, 1};

// The card's content, read once: the file does not change while the game runs.
const TaskViewTuning& Tuning() {
    // The initialiser runs on the first call only, and its result is kept whatever happened. A
    // missing or unreadable file logs an error and leaves the default tuning in place for the rest
    // of the run, with no second attempt.
    static const TaskViewTuning tuning = [] {
        TaskViewTuning t;
        const auto text = engine::Resources::LoadText(TaskCardBuild::kTuningResource);
        if (!text) {
            engine::Debug::LogError(std::string("[TaskCardBuild] No card content ") +
                                    TaskCardBuild::kTuningResource);
            return t;
        }
        auto read = engine::json::FromJson<TaskViewTuning>(*text);
        if (!read.ok()) {
            engine::Debug::LogError(std::string("[TaskCardBuild] Unreadable card content ") +
                                    TaskCardBuild::kTuningResource + ": " + read.error());
            return t;
        }
        // A member of a local object is not moved implicitly on return, so without the explicit
        // move the whole record would be copied.
        return std::move(read.value);
    }();
    return tuning;
}

// Raycasts are off, so a tap on an icon, mark or badge reaches the button panel beneath it.
engine::Image* Picture(engine::GameObject* go, const std::string& sprite) {
    auto* image = go->AddComponent<engine::Image>();
    image->setSprite(engine::Sprites::Get(sprite));
    image->setPreserveAspect(true);
    image->setRaycastTarget(false);
    return image;
}

// Wraps the curve as shared and constant, so that several animation units can use one curve
// without copies of their own.
std::shared_ptr<const engine::AnimationCurve> Ease(engine::AnimationCurve curve) {
    return std::make_shared<const engine::AnimationCurve>(std::move(curve));
}

// Moves the portrait between two heights relative to its anchor point. It writes the whole
// anchored position with x at 0, so the rectangle given here must rest at 0 within its parent.
AnimationUnit Jump(engine::RectTransform* portrait, float duration, float delay, float fromY, float toY,
                   std::shared_ptr<const engine::AnimationCurve> curve) {
    AnimationUnit u;
    u.animationTarget = AnimationTarget::AnchoredPosition;
    u.rectTransformTarget = portrait;
    u.duration = duration;
    u.delay = delay;
    u.fromVector3 = {0, fromY, 0};
    u.toVector3 = {0, toY, 0};
    u.curve = std::move(curve);
    return u;
}

// The portrait hops: once with a small bounce when the order turns ready, higher on collect.
AnimationData JumpAnimation(engine::RectTransform* portrait, float height) {
    // The rising curve leaves fast and flattens at the top, and the falling one starts flat and
    // lands fast, which reads as gravity. Each is used twice, by the main jump and by the small
    // hop.
    const auto up =
        Ease(engine::AnimationCurve{engine::Keyframe(0, 0, 0, 2.2f), engine::Keyframe(1, 1, 0, 0)});
    const auto down =
        Ease(engine::AnimationCurve{engine::Keyframe(0, 0, 0, 0), engine::Keyframe(1, 1, 2.2f, 0)});
    AnimationStage rise;
    rise.units = {Jump(portrait, 0.14f, 0, 0, height, up)};
    AnimationStage fall;
    fall.units = {Jump(portrait, 0.16f, 0, height, 0, down)};
    AnimationStage hop;
    // Both halves of the hop share one stage, so the second waits out the first with a delay of
    // 0.08 s. At height 22 the hop reaches 6.6, and at 40 it reaches 12.
    hop.units = {Jump(portrait, 0.08f, 0, 0, height * 0.3f, up),
                 Jump(portrait, 0.08f, 0.08f, height * 0.3f, 0, down)};
    AnimationData data;
    data.stages = {rise, fall, hop};
    return data;
}

// Adds one entry to each of the view's five slot lists, so one position means the same slot in all
// of them. The index given must equal the number of slots already built, because the tap handler
// passes that index to the view.
void BuildItemSlot(engine::GameObject* slots, TaskView* view, int index) {
    engine::GameObject* slot = SceneBuild::Node(slots, "Item" + std::to_string(index), {0, 0}, {0, 0});
    SceneBuild::RectOf(slot)->setSizeDelta({kSlotSize, kSlotSize});
    auto* layout = slot->AddComponent<engine::LayoutElement>();
    layout->setPreferredWidth(kSlotSize);
    layout->setPreferredHeight(kSlotSize);
    // The slot's tap opens the item's tree.
    auto* target = SceneBuild::Panel(slot, Color{1, 1, 1, 0.35f});
    auto* button = slot->AddComponent<engine::Button>();
    button->setTargetGraphic(target);
    // The handler keeps a Ref and tests it before the call, so a tap does nothing once the view is
    // gone.
    engine::Ref<TaskView> owner = view;
    button->onClick.Add([owner, index] {
        if (owner) owner->OpenTreePopup(index);
    });

    // Siblings draw in the order they are created: the found overlay lies under the icon, and the
    // check mark and sale badge lie over it.
    auto* found = SceneBuild::Panel(SceneBuild::Node(slot, "Found"), kFoundColor);
    found->setRaycastTarget(false);
    engine::GameObject* icon = SceneBuild::Node(slot, "Icon", {0.08f, 0.08f}, {0.92f, 0.92f});
    auto* iconImage = Picture(icon, "Hud/None");
    engine::GameObject* check = SceneBuild::Anchored(slot, "Check", {1, 0}, {26, 26}, {4, -4});
    auto* checkImage = Picture(check, "ItemView/Mark");
    check->SetActive(false);
    engine::GameObject* sale = SceneBuild::Anchored(slot, "Sale", {0, 1}, {34, 22}, {-6, 6});
    Picture(sale, "TaskCard/SaleBadge");
    sale->SetActive(false);

    view->items.emplace_back(slot);
    view->itemIcons.emplace_back(iconImage);
    view->completedStateBackground.emplace_back(found);
    view->checkmarkIcons.emplace_back(checkImage);
    view->saleBadges.emplace_back(sale);
}

// Runs on the root of each new card. The view is added before any child because every later
// section stores its parts in it, and the order of the sections is also the drawing order, from
// the rays at the back to the skip button in front.
void BuildCard(engine::GameObject& root) {
    auto* rect = root.AddComponent<engine::RectTransform>();
    rect->setSizeDelta({TaskCardBuild::kCardWidth, TaskCardBuild::kCardHeight});
    auto* layout = root.AddComponent<engine::LayoutElement>();
    layout->setPreferredWidth(TaskCardBuild::kCardWidth);
    layout->setPreferredHeight(TaskCardBuild::kCardHeight);
    auto* view = root.AddComponent<TaskView>();
    // The forwarding components sit on the card itself, so a card made from the template needs no
    // wiring from outside.
    view->animationProxy = root.AddComponent<AnimationProxy>();
    view->gameplayControllerProxy = root.AddComponent<GameplayControllerProxy>();
    view->flashSaleProxy = root.AddComponent<FlashSaleProxy>();
    view->sfxProxy = root.AddComponent<SFXProxy>();
    view->devConfig = GameAssets::DevTools();
    view->settings = GameAssets::GameplaySettings();
    view->mainRect = rect;
    view->ApplyTuning(Tuning());

    // Rays behind the card, shown while it is ready.
    engine::GameObject* raysGroup = SceneBuild::Node(&root, "RaysGroup");
    // The fade and the growth are kept on separate objects: the group carries the alpha, and the
    // picture inside starts at scale 0. At 330 units the rays reach past the 210 by 220 card on
    // every side.
    view->raysFadeGroup = raysGroup->AddComponent<engine::CanvasGroup>();
    engine::GameObject* rays = SceneBuild::Anchored(raysGroup, "Rays", {0.5f, 0.5f}, {330, 330});
    view->rays = Picture(rays, "TaskCard/Rays");
    rays->transform()->setLocalScale({0, 0, 0});
    raysGroup->SetActive(false);

    // A framed background inset from the card's edges, so neighbouring cards stand apart.
    engine::GameObject* frame = SceneBuild::Node(&root, "Frame");
    // The frame comes out at 200 by 216 and the background inside it at 194 by 210, which leaves a
    // visible border of 3 units.
    SceneBuild::RectOf(frame)->setOffsetMin({5, 2});
    SceneBuild::RectOf(frame)->setOffsetMax({-5, -2});
    SceneBuild::Panel(frame, kFrameColor)->setRaycastTarget(false);
    engine::GameObject* background = SceneBuild::Node(frame, "Background");
    SceneBuild::RectOf(background)->setOffsetMin({3, 3});
    SceneBuild::RectOf(background)->setOffsetMax({-3, -3});
    SceneBuild::Panel(background, kCardColor)->setRaycastTarget(false);

    // The order giver.
    engine::GameObject* portrait = SceneBuild::Anchored(&root, "Portrait", {0, 1}, {88, 88}, {12, -10});
    // The character is a child of the portrait box because the jumps overwrite its anchored
    // position, starting and ending at 0. Played on the box itself, they would wipe out its offset
    // of 12, -10 from the card's corner.
    engine::GameObject* character = SceneBuild::Node(portrait, "Character");
    view->character = Picture(character, "Hud/None");
    view->characterJumpReadyAnimation = JumpAnimation(SceneBuild::RectOf(character), 22);
    view->characterJumpCompletedAnimation = JumpAnimation(SceneBuild::RectOf(character), 40);

    // The reward item and the prize.
    engine::GameObject* reward = SceneBuild::Anchored(&root, "RewardItem", {1, 1}, {50, 50}, {-14, -12});
    SceneBuild::Panel(reward, Color{1, 1, 1, 0.6f})->setRaycastTarget(false);
    view->rewardItemWrapper = reward;
    view->rewardItem = Picture(SceneBuild::Node(reward, "Icon", {0.06f, 0.06f}, {0.94f, 0.94f}), "Hud/None");
    engine::GameObject* coin = SceneBuild::Anchored(&root, "CoinIcon", {1, 1}, {36, 36}, {-14, -68});
    Picture(coin, "Hud/Coins");
    view->coinIcon = SceneBuild::RectOf(coin);
    engine::GameObject* prize = SceneBuild::Anchored(&root, "PrizeLabel", {1, 1}, {100, 38}, {-52, -67});
    // The coin covers 14 to 50 units from the card's right edge and the label ends at 52, so a
    // right-aligned amount stays next to the coin however many digits it has.
    view->prizeAmountLabel = SceneBuild::Label(prize, "+0", 30, kInk, engine::TextAnchor::MiddleRight);

    // The wanted items.
    engine::GameObject* itemsArea = SceneBuild::Node(&root, "TaskItems", {0.07f, 0.28f}, {0.93f, 0.56f});
    view->taskItemsCanvas = SceneBuild::RectOf(itemsArea);
    // The background is a sibling of the slots' container rather than a child, so the layout group
    // does not place it as if it were a slot.
    view->taskItemsBG = SceneBuild::Panel(SceneBuild::Node(itemsArea, "ItemsBackground"), kItemsColor);
    view->taskItemsBG->setRaycastTarget(false);
    engine::GameObject* slots = SceneBuild::Node(itemsArea, "Slots");
    auto* row = slots->AddComponent<engine::HorizontalLayoutGroup>();
    // With forced expansion off, the slots keep their size and gather in the middle: two active
    // slots take 60 + 6 + 60 = 126 units.
    row->setSpacing(6);
    row->setChildAlignment(engine::TextAnchor::MiddleCenter);
    row->setChildForceExpandWidth(false);
    row->setChildForceExpandHeight(false);
    // The slots must be built in ascending order, since their place in the view's lists comes from
    // the order of these calls.
    for (int j = 0; j < TaskCardBuild::kItemSlots; ++j) BuildItemSlot(slots, view, j);
    engine::GameObject* nextMap = SceneBuild::Node(itemsArea, "NextMapLabel");
    view->nextMapLabel = SceneBuild::Label(nextMap, PresentationBuild::Text("UI/TASK_NEXT_MAP", "Next map"),
                                           28, kInk, engine::TextAnchor::MiddleCenter);
    // The key and the default text are given both here and to the label above; change them
    // together.
    PresentationBuild::Keyed(view->nextMapLabel, "UI/TASK_NEXT_MAP", "Next map");
    // The label covers the same area as the slots, so it stays hidden until it is wanted in their
    // place.
    nextMap->SetActive(false);

    // The collect button with its light sweep, shown while ready.
    engine::GameObject* wrapper =
        SceneBuild::Anchored(&root, "CollectButtonWrapper", {0.5f, 0}, {150, 50}, {0, 10});
    // The wrapper spans 10 to 60 units from the card's bottom, just below the items area, which
    // starts at 61.6. Hiding it hides the button, the light and the label together.
    view->collectButtonWrapper = SceneBuild::RectOf(wrapper);
    engine::GameObject* button = SceneBuild::Node(wrapper, "Collect");
    auto* buttonImage = SceneBuild::Panel(button, kCollectColor);
    // The light bar is 140 units long and tilted, far taller than the 50 unit button; the mask
    // cuts off whatever sticks out.
    button->AddComponent<engine::RectMask2D>();
    view->collect = button->AddComponent<engine::Button>();
    view->collect->setTargetGraphic(buttonImage);
    engine::GameObject* light = SceneBuild::Anchored(button, "LightSweep", {0.5f, 0.5f}, {36, 140});
    auto* lightImage = SceneBuild::Panel(light, Color{1, 1, 1, 0.45f});
    // The light takes no taps, so it cannot cover the button while it sweeps. It is created before
    // the label and so passes under the text.
    lightImage->setRaycastTarget(false);
    light->transform()->setLocalEulerAngles({0, 0, -45});
    view->lightVFX = SceneBuild::RectOf(light);
    engine::GameObject* label = SceneBuild::Node(button, "Label");
    PresentationBuild::Keyed(SceneBuild::Label(label, PresentationBuild::Text("UI/TASK_COLLECT", "Collect"),
                                               28, Color{1, 1, 1, 1}, engine::TextAnchor::MiddleCenter),
                             "UI/TASK_COLLECT", "Collect")
        ->setRaycastTarget(false);
    wrapper->SetActive(false);

    // The developer skip; the card shows it only when the developer tools allow skipping orders, and
    // a player's build never. It sits in the gap between the portrait and the reward, clear of Collect.
    engine::GameObject* skip = SceneBuild::Anchored(&root, "DebugButton", {0, 1}, {42, 28}, {102, -10});
    // The portrait ends 100 units from the card's left edge and the reward starts at 146; this
    // button covers 102 to 144.
    skip->AddComponent<DisableIfProd>();
    auto* skipImage = SceneBuild::Panel(skip, Color{0.8f, 0.2f, 0.7f, 0.85f});
    view->debugButton = skip->AddComponent<engine::Button>();
    view->debugButton->setTargetGraphic(skipImage);
    SceneBuild::Label(SceneBuild::Node(skip, "Label"), "skip", 18, Color{1, 1, 1, 1},
                      engine::TextAnchor::MiddleCenter)
        ->setRaycastTarget(false);
    skip->SetActive(false);
}

// Uses one value on all three axes for an even scale. No target is set, because the item that will
// fly does not exist yet when the flight is built.
AnimationUnit FlightUnit(AnimationTarget kind, float duration, float delay, float from, float to) {
    AnimationUnit u;
    u.animationTarget = kind;
    u.duration = duration;
    u.delay = delay;
    u.fromVector3 = {from, from, from};
    u.toVector3 = {to, to, to};
    return u;
}

// One item's flight: it swells a little as it lifts off, then shrinks to the slot's size on the way.
AnimationData ItemFlight(const TaskViewTuning& t) {
    // The swell takes at most 0.12 s and at most 30% of the scale time. A scale time of 0.5 gives
    // 0.12 s of swell and 0.38 s of shrink; 0.3 gives 0.09 and 0.21. The shrink waits for the
    // swell through its delay, and its floor of 0.01 s keeps its duration above zero for tiny
    // settings.
    const float lift = std::min(0.12f, t.itemFlightScaleTime * 0.3f);
    AnimationUnit swell = FlightUnit(AnimationTarget::LocalScale, lift, 0, 1, 1.15f);
    AnimationUnit shrink =
        FlightUnit(AnimationTarget::LocalScale, std::max(0.01f, t.itemFlightScaleTime - lift), lift, 1.15f,
                   t.itemFlightEndScale);
    AnimationUnit move;
    // Only the timing and the curve are set here; the end points depend on where the item and its
    // slot are. An empty curve in the settings falls back to a plain ease in and out.
    move.animationTarget = AnimationTarget::PositionTransform;
    move.duration = t.itemFlightTime;
    move.curve = Ease(t.itemFlightCurve.empty() ? engine::AnimationCurve::EaseInOut(0, 0, 1, 1)
                                                : RewardParticlesTuning::Curve(t.itemFlightCurve));
    AnimationStage stage;
    // All three units share a stage, so the move starts together with the swell. The move and the
    // scaling have separate durations: with a scale time shorter than the flight time, the item
    // reaches its final size before it lands.
    stage.units = {swell, shrink, move};
    AnimationData data;
    data.stages = {stage};
    return data;
}

}  // namespace

// Creates no object by itself; BuildCard runs when a card is made from the template.
engine::Template TaskCardBuild::CardTemplate() {
    return {"TaskView", BuildCard};
}

TaskViewPool* TaskCardBuild::CardPool(engine::GameObject* parent, engine::Transform* poolParent) {
    engine::GameObject* go = SceneBuild::Node(parent, "TaskViewPool");
    auto* pool = go->AddComponent<TaskViewPool>();
    pool->itemTemplate = CardTemplate();
    // Without a poolParent, the pool's own object holds the cards. The orders row passes its
    // scroll content instead, so its cards are created right where they are laid out.
    pool->poolParent = poolParent ? poolParent : go->transform();
    return pool;
}

// Takes its timing from the same cached settings as the cards, so whichever is built first causes
// the file to be read.
TaskItemsAnimationController* TaskCardBuild::ItemsAnimation(engine::GameObject* parent) {
    engine::GameObject* go = SceneBuild::Node(parent, "TaskItemsAnimation");
    auto* controller = go->AddComponent<TaskItemsAnimationController>();
    controller->animationProxy = go->AddComponent<AnimationProxy>();
    controller->poolParent = go->transform();
    const TaskViewTuning& tuning = Tuning();
    controller->delayBetweenAnimations = tuning.delayBetweenAnimations;
    controller->itemFlyToTargetAnimation = ItemFlight(tuning);
    controller->fakeItemTemplate = {
        "FakeTaskItem", [](engine::GameObject& root) {
            root.AddComponent<engine::RectTransform>()->setSizeDelta({kFakeItemSize, kFakeItemSize});
            // A fake item passes over the board and the row, and must not catch taps meant for
            // what lies under it.
            root.AddComponent<engine::CanvasGroup>()->setBlocksRaycasts(false);
            auto* image = root.AddComponent<engine::Image>();
            image->setPreserveAspect(true);
            image->setRaycastTarget(false);
            // The image has no sprite yet; it is reachable through the view, so each flight can
            // show its own item.
            root.AddComponent<FakeTaskItemView>()->itemImage = image;
        }};
    return controller;
}

}  // namespace tolvanne
