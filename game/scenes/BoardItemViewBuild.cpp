/*
 * Lays out in code what the board shows for its items. The item template builds a view with its
 * looks, indicators and animation records, and the other entry points supply the particle effects,
 * the merge burst, the light sweep and the board's sounds. Templates carry a builder that runs
 * later, once per object made, so whatever a builder needs is captured by value or through a Ref.
 * Pictures and animations address parts by pointer, so a part has to exist before the record that
 * moves it.
 */
#include "game/scenes/BoardItemViewBuild.h"

#include <memory>
#include <string>

#include "board/view/BoardItemView.h"
#include "board/view/BoardViewController.h"
#include "board/view/LightSweepGFX.h"
#include "board/view/VFXBoardParticleController.h"
#include "board/view/VFXBoardParticlesProxy.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/Sprites.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParticleRenderer.h"
#include "engine/world/ParticleSystem.h"
#include "framework/ui/RelativeSizeSetter.h"
#include "game/scenes/SceneBuild.h"

namespace tolvanne {

namespace {

using engine::Vector2;
using engine::Vector3;

// One curve object serves all callers, which is why it is const: a change would show in every
// animation that uses it. It leaves 0 with slope 2 and reaches 1 flat, so a flight starts fast and
// settles gently.
std::shared_ptr<const engine::AnimationCurve> EaseOut() {
    static const auto curve = std::make_shared<const engine::AnimationCurve>(
        engine::AnimationCurve{engine::Keyframe(0, 0, 2, 2), engine::Keyframe(1, 1, 0, 0)});
    return curve;
}
std::shared_ptr<const engine::AnimationCurve> EaseInOut() {
    static const auto curve =
        std::make_shared<const engine::AnimationCurve>(engine::AnimationCurve::EaseInOut(0, 0, 1, 1));
    return curve;
}

// Fills transformTarget only, so it suits kinds that move a plain transform. A kind that works on
// a RectTransform needs its target set by hand, as LightSweep does.
AnimationUnit Unit(AnimationTarget kind, engine::Transform* target, float duration, Vector3 from, Vector3 to,
                   std::shared_ptr<const engine::AnimationCurve> curve = EaseInOut()) {
    AnimationUnit u;
    u.animationTarget = kind;
    u.transformTarget = target;
    u.duration = duration;
    u.fromVector3 = from;
    u.toVector3 = to;
    u.curve = std::move(curve);
    return u;
}

AnimationStage Stage(std::initializer_list<AnimationUnit> units) {
    AnimationStage s;
    s.units = units;
    return s;
}

Vector3 Uniform(float s) {
    return {s, s, s};
}

// A part anchored at a point of the view, sized relative to the view by a size setter.
engine::GameObject* CornerPart(engine::GameObject* root, BoardItemView* view, const char* name, Vector2 at,
                               float fraction) {
    engine::GameObject* go = SceneBuild::Node(root, name, at, at);
    auto* rect = engine::RectTransform::From(go->transform());
    // The pivot equals the anchor, so the part grows inward from its corner. At {1, 0} its bottom
    // right corner sits on the view's bottom right corner, whatever its size.
    rect->setPivot(at);
    auto* size = go->AddComponent<RelativeSizeSetter>();
    size->targetRectTransform = rect;
    // Measured against the view, not against the direct parent, so a mark inside a container is
    // sized like the other corners. view->rectTransform must be set before this is called.
    size->relativeTo = view->rectTransform;
    // One fraction goes to both axes: at 0.3 on a view 100 by 100 the part is 30 by 30.
    size->widthPercentage = size->heightPercentage = fraction;
    view->sizeSetters.emplace_back(size);
    return go;
}

// For decoration only. Raycasts are off so that a tap on an indicator or overlay falls through to
// the item's main image below it.
engine::Image* Picture(engine::GameObject* go, const char* sprite) {
    auto* image = go->AddComponent<engine::Image>();
    image->setSprite(engine::Sprites::Get(sprite));
    image->setPreserveAspect(true);
    image->setRaycastTarget(false);
    return image;
}

// Children are added from bottom to top: the looks, then the bubble, then the indicators, then the
// marks. Changing the order of these blocks changes what covers what.
void BuildItemView(engine::GameObject& root, AnimationProxy* animations, VFXBoardParticlesProxy* particles) {
    auto* rect = root.AddComponent<engine::RectTransform>();
    auto* group = root.AddComponent<engine::CanvasGroup>();
    auto* view = root.AddComponent<BoardItemView>();
    // Set before any part is built, because CornerPart reads the view's rect from here.
    view->rectTransform = rect;
    view->canvasGroup = group;
    view->animationProxy = animations;
    view->vfxBoardParticlesProxy = particles;

    // The three looks of a cell state, the item's image inside the item look.
    engine::GameObject* item = SceneBuild::Node(&root, "ItemLook");
    // Each look has a CanvasGroup of its own, so the three can be faded independently. The item
    // look's group also covers the picture nested in it.
    view->mainItemImage = item->AddComponent<engine::CanvasGroup>();
    engine::GameObject* picture = SceneBuild::Node(item, "Image", {0.08f, 0.08f}, {0.92f, 0.92f});
    // Not made with Picture, which would turn raycasts off and leave the view without its pointer
    // target. No sprite is set here, since the template doesn't know which item it will show.
    view->mainImage = picture->AddComponent<engine::Image>();
    view->mainImage->setPreserveAspect(true);  // catches the pointer for the whole view
    engine::GameObject* immovable = SceneBuild::Node(&root, "ImmovableLook");
    view->immovableImage = immovable->AddComponent<engine::CanvasGroup>();
    Picture(immovable, "ItemView/Immovable");
    engine::GameObject* hidden = SceneBuild::Node(&root, "HiddenLook");
    view->hiddenImage = hidden->AddComponent<engine::CanvasGroup>();
    Picture(hidden, "ItemView/Hidden");
    view->immovableTint = engine::Color(0.55f, 0.55f, 0.6f, 1);

    engine::GameObject* bubble = SceneBuild::Node(&root, "Bubble");
    Picture(bubble, "ItemView/Bubble");
    view->bubble = bubble;
    view->minItemSize = 0.72f;
    view->yMovementRangeBubble = 6;

    view->spawnerIndicator = CornerPart(&root, view, "SpawnerIndicator", {1, 0}, 0.3f);
    Picture(view->spawnerIndicator.get(), "ItemView/SpawnerIndicator");
    view->starIndicator = CornerPart(&root, view, "StarIndicator", {0, 1}, 0.3f);
    Picture(view->starIndicator.get(), "ItemView/Star");
    // Kept in a local as well, because the fill is nested in it and the timer animation below
    // scales it.
    engine::GameObject* timer = CornerPart(&root, view, "TimerIndicator", {1, 1}, 0.34f);
    Picture(timer, "ItemView/TimerIndicator");
    view->timerIndicator = timer;
    // A child of the timer, so it grows and shrinks along with the timer's pulse.
    engine::Image* fill = Picture(SceneBuild::Node(timer, "TimerFill"), "ItemView/TimerFill");
    fill->setType(engine::Image::Type::Filled);
    fill->setFillMethod(engine::FillMethod::Radial360);
    fill->setFillOrigin(2);  // from the top
    view->timerGrey = fill;

    engine::GameObject* marks = SceneBuild::Node(&root, "Marks");
    view->checkmarkCanvasGroup = marks->AddComponent<engine::CanvasGroup>();
    // The order fixes the indices in view->checkmark: 0 is the bottom left, 1 the bottom right and
    // 2 the bottom centre.
    for (const Vector2 at : {Vector2{0, 0}, Vector2{1, 0}, Vector2{0.5f, 0}}) {
        engine::GameObject* mark = CornerPart(marks, view, "Mark", at, 0.28f);
        view->checkmark.emplace_back(Picture(mark, "ItemView/Mark"));
        // Each mark starts hidden by its own active flag, apart from the CanvasGroup on their
        // parent.
        mark->SetActive(false);
    }
    engine::GameObject* adventure = SceneBuild::Node(&root, "AdventureMark");
    view->checkmarkAdventureCanvasGroup = adventure->AddComponent<engine::CanvasGroup>();
    // Sits halfway up the left edge, clear of the three marks along the bottom.
    engine::GameObject* check = CornerPart(adventure, view, "Check", {0, 0.5f}, 0.28f);
    view->checkmarkAdventure = Picture(check, "ItemView/AdventureMark");
    check->SetActive(false);
    // Starts and ends at 0 with its peak of 1 halfway, so whatever it drives returns to where it
    // began.
    view->bounceSpawnerAnimationCurve = std::make_shared<const engine::AnimationCurve>(
        engine::AnimationCurve{engine::Keyframe(0, 0), engine::Keyframe(0.5f, 1), engine::Keyframe(1, 0)});

    // Flights move the whole view, while the scale units below work on the picture alone. The
    // indicators and marks are not children of the picture, so they keep their size while it
    // bounces.
    engine::Transform* self = root.transform();
    engine::Transform* image = picture->transform();
    using T = AnimationTarget;
    // Flights: the first unit of the first stage is aimed at run time.
    view->spawnAnimation.stages = {Stage({Unit(T::Position, self, 0.3f, {}, {}, EaseOut()),
                                          Unit(T::LocalScale, image, 0.3f, Uniform(0.5f), Uniform(1))}),
                                   Stage({Unit(T::LocalScale, image, 0.08f, Uniform(1), Uniform(1.12f))}),
                                   Stage({Unit(T::LocalScale, image, 0.1f, Uniform(1.12f), Uniform(1))})};
    // The flight and the growth have the same length, 0.45, so the picture reaches full size just
    // as it lands.
    view->spawnRewardCoinAnimation.stages = {
        Stage({Unit(T::Position, self, 0.45f, {}, {}, EaseOut()),
               Unit(T::LocalScale, image, 0.45f, Uniform(0.4f), Uniform(1))})};
    // The first stage goes from 0.4 to 0.4: it holds the picture small for 0.05 before the flight
    // starts, and the second stage grows it from that same 0.4.
    view->itemFromStorageAnimation.stages = {
        Stage({Unit(T::LocalScale, image, 0.05f, Uniform(0.4f), Uniform(0.4f))}),
        Stage({Unit(T::PositionCurve, self, 0.5f, {}, {}, EaseOut()),
               Unit(T::LocalScale, image, 0.5f, Uniform(0.4f), Uniform(1))})};
    view->itemBounceAnimation.outerLoopCount = -1;
    view->itemBounceAnimation.outerLoopDelay = 0.4f;
    // The second stage ends at 1, where the first begins, so a repeat shows no jump. One round
    // takes 0.2 + 0.2 = 0.4, before the delay between rounds.
    view->itemBounceAnimation.stages = {
        Stage({Unit(T::LocalScale, image, 0.2f, Uniform(1), Uniform(1.12f))}),
        Stage({Unit(T::LocalScale, image, 0.2f, Uniform(1.12f), Uniform(1))})};
    view->spawnerBounceAnimation.stages = {
        Stage({Unit(T::LocalScale, image, 0.08f, Uniform(1), Uniform(1.2f))}),
        Stage({Unit(T::LocalScale, image, 0.15f, Uniform(1.2f), Uniform(1))})};
    // Starts above full size and settles to it, so the merged item seems to land with a pop.
    view->mergeAnimation.stages = {
        Stage({Unit(T::LocalScale, image, 0.25f, Uniform(1.35f), Uniform(1), EaseOut())})};
    view->bubbleBounceAnimation.outerLoopCount = -1;
    // Both ends are zero vectors here, so these units by themselves carry only the target and the
    // timing. They drive the bubble's own node and leave the item picture still.
    view->bubbleBounceAnimation.stages = {Stage({Unit(T::LocalPosition, bubble->transform(), 0.8f, {}, {})}),
                                          Stage({Unit(T::LocalPosition, bubble->transform(), 0.8f, {}, {})})};
    // The first stage ends at the image's scale inside the bubble; the second grows it to full size.
    AnimationUnit grow = Unit(T::LocalScale, image, 0.15f, {}, Uniform(1));
    // The empty from value given to Unit is a zero scale. This flag makes the stage begin at the
    // scale the picture has by then, so it doesn't vanish and grow from nothing.
    grow.startFromCurrentValue = true;
    view->bubbleAfterPopAnimation.stages = {
        Stage({Unit(T::LocalScale, image, 0.1f, Uniform(1.2f), Uniform(1))}), Stage({grow})};
    // Pulses the timer's node, not the picture, and comes back to 1 so the indicator keeps its
    // size afterwards.
    view->timerAnimation.stages = {
        Stage({Unit(T::LocalScale, timer->transform(), 0.15f, Uniform(1), Uniform(1.3f))}),
        Stage({Unit(T::LocalScale, timer->transform(), 0.15f, Uniform(1.3f), Uniform(1))})};
}

// The board is UI: its canvas draws its effects. The world view lies behind every canvas and
// this game has no camera, so a system left to it is never seen.
void DrawnByCanvas(engine::GameObject& layer, engine::ParticleSystem* system) {
    // The renderer is pointed at the system explicitly, so the two may sit on different objects:
    // Effect puts both on one, MergeEffect keeps them apart.
    layer.AddComponent<engine::UiParticleRenderer>()->SetParticleSystem(system);
}

// Lent to item views: it sits at the view's centre, its particles in the canvas's units (pixels).
engine::Template Effect(const char* name, engine::Color colour, int burst, bool loop, float speed) {
    // The builder is returned and runs after this call has ended, so the colour and numbers are
    // captured by value.
    return {name, [colour, burst, loop, speed](engine::GameObject& root) {
                auto* rect = root.AddComponent<engine::RectTransform>();
                // Both anchors at the middle and a zero size make the rect a point, so the effect
                // stays centred on a host of any size.
                rect->setAnchorMin({0.5f, 0.5f});
                rect->setAnchorMax({0.5f, 0.5f});
                rect->setSizeDelta({0, 0});
                auto* p = root.AddComponent<engine::ParticleSystem>();
                p->sprite = engine::Sprites::Get("ItemView/Sparkle");
                p->startColor = colour;
                p->burstCount = burst;
                p->loop = loop;
                // Looping effects add a steady trickle to their burst: at rate 4 and lifetime 1.0
                // about four particles of it are alive at once. A one-shot has rate 0, so its
                // burst is all it emits.
                p->duration = loop ? 1.2f : 0.5f;
                p->rateOverTime = loop ? 4 : 0;
                p->startLifetime = loop ? 1.0f : 0.45f;
                // Speed times lifetime gives the reach. The bubble's burst goes 160 * 0.45 = 72
                // pixels, while the looping spawner effect drifts 25 * 1.0 = 25.
                p->startSpeed = speed;
                p->startSize = 14;
                p->sortingOrder = 20;
                DrawnByCanvas(root, p);
            }};
}

}  // namespace

engine::Template BoardItemViewBuild::ItemViewTemplate(AnimationProxy* animations,
                                                      VFXBoardParticlesProxy* particles) {
    // The template is kept after this call, so it holds Refs instead of the bare pointers. Each
    // build reads them anew and gives the view whatever they yield at that moment.
    const engine::Ref<AnimationProxy> a(animations);
    const engine::Ref<VFXBoardParticlesProxy> p(particles);
    return {"BoardItemView", [a, p](engine::GameObject& root) { BuildItemView(root, a.get(), p.get()); }};
}

VFXBoardParticlesProxy* BoardItemViewBuild::Particles(engine::GameObject* parent) {
    // A null parent is accepted and passed on as a null parent transform.
    engine::GameObject* go =
        engine::GameObject::Create("VFXBoardParticleController", parent ? parent->transform() : nullptr);
    auto* controller = go->AddComponent<VFXBoardParticleController>();
    engine::GameObject* container = engine::GameObject::Create("Container", go->transform());
    controller->particleContainer = container->transform();
    // The spawner and chest effects loop, while the bubble's is a single burst of 14.
    controller->spawnerVFXParticleSystem =
        Effect("SpawnerVFX", engine::Color(1, 0.95f, 0.6f, 1), 2, true, 25);
    controller->chestVFXParticleSystem = Effect("ChestVFX", engine::Color(1, 0.8f, 0.3f, 1), 3, true, 35);
    controller->bubbleVFXParticleSystem =
        Effect("BubbleVFX", engine::Color(0.7f, 0.9f, 1, 1), 14, false, 160);
    return go->AddComponent<VFXBoardParticlesProxy>();
}

engine::ParticleSystem* BoardItemViewBuild::MergeEffect(engine::GameObject* parent) {
    // The system moves to each merge on a plain object; the layer that draws it lays nothing out.
    engine::GameObject* layer = SceneBuild::Node(parent, "MergeVFX");
    // The system sits on a child so that it can be moved and switched off by itself, while the
    // layer holding its renderer stays in place and active.
    engine::GameObject* go = engine::GameObject::Create("Burst", layer->transform());
    auto* p = go->AddComponent<engine::ParticleSystem>();
    // Switching the object on must not fire a burst by itself; the play has to be asked for.
    p->playOnAwake = false;
    p->sprite = engine::Sprites::Get("ItemView/Sparkle");
    p->startColor = engine::Color(1, 1, 0.85f, 1);
    p->burstCount = 18;
    p->duration = 0.6f;
    p->startLifetime = 0.5f;
    // At lifetime 0.5 the sparks travel 220 * 0.5 = 110, wider than the 72 of the bubble's pop.
    p->startSpeed = 220;
    p->startSize = 16;
    p->sortingOrder = 30;
    // One pattern for every merge: a fresh seed per play would ask the system's entropy each time.
    p->randomSeed = 20261;
    DrawnByCanvas(*layer, p);
    // Done last, once the system is set up and its renderer attached.
    go->SetActive(false);
    return p;
}

LightSweepGFX* BoardItemViewBuild::LightSweep(engine::GameObject* button, AnimationProxy* animations) {
    // Without a button nothing is built, and the caller gets null.
    if (!button) return nullptr;
    engine::GameObject* shine = SceneBuild::Node(button, "LightSweep", {0, 0}, {0.25f, 1});
    auto* image = SceneBuild::Panel(shine, engine::Color(1, 1, 1, 0.35f));
    // The strip lies over the button, so it must let taps through to it.
    image->setRaycastTarget(false);
    auto* sweep = button->AddComponent<LightSweepGFX>();
    sweep->animationProxy = animations;
    AnimationUnit move;
    move.animationTarget = AnimationTarget::AnchoredPosition;
    // An anchored position needs the RectTransform field, which Unit doesn't fill, so this record
    // is written out by hand.
    move.rectTransformTarget = engine::RectTransform::From(shine->transform());
    move.duration = 0.6f;
    // The offsets count from the strip's rest place at the button's left edge. On a button 120
    // wide the strip is 30 wide: at -60 it lies wholly to the left, and at 300 it is far past the
    // right edge. It therefore shows outside the button unless the button clips its children.
    move.fromVector3 = {-60, 0, 0};
    move.toVector3 = {300, 0, 0};
    move.curve = EaseInOut();
    AnimationStage stage;
    stage.units = {move};
    sweep->animationData.outerLoopCount = -1;
    sweep->animationData.outerLoopDelay = 2.5f;
    sweep->animationData.stages = {stage};
    return sweep;
}

// Does nothing without a board. The effect is stored as given, with no check for null.
void BoardItemViewBuild::Reactions(BoardViewController* board, engine::ParticleSystem* mergeEffect) {
    if (!board) return;
    board->inactiveTap = engine::AudioClip::Load("Select");
    board->specialItem = engine::AudioClip::Load("Consume");
    board->popBubble = engine::AudioClip::Load("Pop");
    board->spawn = engine::AudioClip::Load("Spawn");
    board->merge = engine::AudioClip::Load("Merge");
    board->mergeVFX = mergeEffect;
    // These match the animation records above: 0.3 is the flight stage of spawnAnimation and 0.45
    // the single stage of spawnRewardCoinAnimation. Change each pair together, or the board's
    // timing and the visible landing drift apart.
    board->spawnTimeSlot = 0.3f;
    board->spawnTimeRewardInventory = 0.45f;
}

}  // namespace tolvanne
