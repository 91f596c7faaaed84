/*
 * Builds the overlay canvas on which reward images fly to the counters, and wires the controller
 * that runs those flights. Destinations are resolved by name while building: a matching object in
 * the scene is used, and a placeholder at a fixed place is made when there is none. The search
 * takes hidden objects too but happens once, so the top panel, the meta side and the popups have
 * to be built first for the flights to reach them. Images come from a pool on the same canvas, and
 * the wired controller is returned to the caller.
 */
#include "game/scenes/FlightsBuild.h"

#include <memory>

#include "board/economy/OutOfEnergyController.h"
#include "board/model/GameplayController.h"
#include "board/view/BoardViewControllerProxy.h"
#include "engine/core/GameObject.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "events/MergeFeverController.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/utilities/pools/UIImagePool.h"
#include "game/scenes/SceneBuild.h"
#include "game/scenes/TopPanelBuild.h"
#include "shell/effects/RewardParticlesController.h"
#include "shell/orders/TaskViewController.h"
#include "shop/PiggyBankProxy.h"

namespace tolvanne {

namespace {

// The first object of that name in the scene being built, active or not (the meta side and the popups
// may be hidden while the scene is built).
engine::GameObject* FindAny(engine::GameObject* go, const char* name) {
    // Depth first, the object before its children, so with duplicate names the earliest in the
    // hierarchy wins. The walk ignores the active state, and a missing name costs a visit to the
    // whole subtree.
    if (go->name() == name) return go;
    for (const auto& child : go->children())
        if (engine::GameObject* found = FindAny(child.get(), name)) return found;
    return nullptr;
}

engine::GameObject* FindAny(const char* name) {
    for (engine::GameObject* root : SceneBuild::BuiltScene().GetRootGameObjects())
        if (engine::GameObject* found = FindAny(root, name)) return found;
    return nullptr;
}

engine::Template ParticleTemplate() {
    return {"RewardParticle", [](engine::GameObject& root) {
                root.AddComponent<engine::RectTransform>()->setSizeDelta(
                    {FlightsBuild::kParticleSize, FlightsBuild::kParticleSize});
                // Flying images must not catch taps meant for the buttons beneath them.
                root.AddComponent<engine::Image>()->setRaycastTarget(false);
            }};
}

// A token's arc from the play button to the home button, shrinking a little on the way.
AnimationData FeverFlyAnimation() {
    const auto ease =
        std::make_shared<const engine::AnimationCurve>(engine::AnimationCurve::EaseInOut(0, 0, 1, 1));
    // The arc and the shrink share one stage and the same 0.7 seconds, so a token reaches 0.6 of
    // its size just as it lands.
    AnimationUnit arc;
    arc.animationTarget = AnimationTarget::PositionCurve;
    arc.duration = 0.7f;
    arc.curve = ease;
    AnimationUnit shrink;
    shrink.animationTarget = AnimationTarget::LocalScale;
    shrink.duration = 0.7f;
    shrink.fromVector3 = engine::Vector3::one();
    shrink.toVector3 = {0.6f, 0.6f, 0.6f};
    AnimationStage stage;
    stage.units = {arc, shrink};
    AnimationData data;
    data.stages = {stage};
    return data;
}

}  // namespace

// Falls through to a placeholder in two cases: no object has the name, or the one found has no
// rect to fly to. The hidden flag concerns the placeholder alone; an object that was found keeps
// its state. The placeholder takes the name that was searched for, so a later search for that name
// can find it.
engine::RectTransform* FlightsBuild::TargetOrPlaceholder(engine::GameObject* placeholders, const char* name,
                                                         float anchorX, float anchorY, bool hidden) {
    if (engine::GameObject* found = FindAny(name)) {
        // A wallet counter flies to and swells its icon.
        if (engine::Transform* icon = found->transform()->Find("Icon"))
            if (engine::RectTransform* rect = engine::RectTransform::From(icon)) return rect;
        if (engine::RectTransform* rect = SceneBuild::RectOf(found)) return rect;
    }
    // Both anchors are the same point, so the size delta of 90 by 90 set below is the
    // placeholder's full size.
    auto* go = SceneBuild::Node(placeholders, name, {anchorX, anchorY}, {anchorX, anchorY});
    auto* rect = SceneBuild::RectOf(go);
    rect->setSizeDelta({90, 90});
    if (hidden) go->SetActive(false);
    return rect;
}

RewardParticlesController* FlightsBuild::ParticleCanvas() {
    auto* root = SceneBuild::Node(nullptr, "RewardParticlesCanvas");
    SceneBuild::RootCanvas(root, kSortingOrder);
    // Creation order is drawing order: placeholders lowest, then the pooled particles, then the
    // fever tokens on top.
    auto* placeholders = SceneBuild::Node(root, "PlaceholderCounters");
    auto* particles = SceneBuild::Node(root, "Particles");
    auto* fever = SceneBuild::Node(root, "FeverParticles");

    auto* pool = root->AddComponent<UIImagePool>();
    pool->itemTemplate = ParticleTemplate();
    pool->poolParent = particles->transform();
    pool->setInitialPoolSize(kPoolSize);

    auto* flights = root->AddComponent<RewardParticlesController>();
    // Loaded before the assignments below, so those win where both set the same field.
    flights->LoadEditorState("Settings/RewardParticles");
    flights->scaledCanvas = SceneBuild::RectOf(root);
    flights->gameplayController = SceneBuild::InScene<GameplayController>();
    flights->boardViewControllerProxy = SceneBuild::InScene<BoardViewControllerProxy>();
    flights->taskViewController = SceneBuild::InScene<TaskViewController>();
    // The out-of-energy popup waits hidden: it is found among inactive objects too.
    flights->outOfEnergyController = SceneBuild::InScene<OutOfEnergyController>(true);
    flights->piggyBankProxy = root->AddComponent<PiggyBankProxy>();
    flights->animationProxy = SceneBuild::FindIn<AnimationProxy>("AnimationController");
    flights->imagePool = pool;
    flights->commonParticleParent = fever->transform();

    // The wallet panel's counters along the top; the piggy bank's counter stays hidden until the
    // piggy bank slides it in.
    engine::RectTransform* energy =
        TargetOrPlaceholder(placeholders, TopPanelBuild::kEnergyCounter, 0.3f, 0.95f, false);
    engine::RectTransform* coins =
        TargetOrPlaceholder(placeholders, TopPanelBuild::kCoinsCounter, 0.55f, 0.95f, false);
    engine::RectTransform* gems =
        TargetOrPlaceholder(placeholders, TopPanelBuild::kGemsCounter, 0.8f, 0.95f, false);
    engine::RectTransform* piggy = TargetOrPlaceholder(placeholders, "PiggyCounter", 0.55f, 0.88f, true);
    // Ties each currency to the place it flies to and the picture it flies as. The rects were
    // resolved above, so a placeholder serves here just like a real counter.
    flights->currencyTargets = {
        {CurrencyType::Energy, energy, engine::Sprites::Get("Hud/Energy")},
        {CurrencyType::Coins, coins, engine::Sprites::Get("Hud/Coins")},
        {CurrencyType::Gems, gems, engine::Sprites::Get("Hud/Gems")},
        {CurrencyType::Piggy, piggy, engine::Sprites::Get("icon_piggy")},
    };
    flights->experienceTarget =
        TargetOrPlaceholder(placeholders, TopPanelBuild::kLevelBadge, 0.08f, 0.95f, false);
    flights->experienceImage = engine::Sprites::Get("ItemView/Star");
    // Until the collection window exists its claims fly to the wallet's gem counter.
    flights->diamondTargetCollection = gems;
    // The meta screen's play button and the tab bar's Home tab.
    flights->metaPlayButton = TargetOrPlaceholder(placeholders, "PlayButton", 0.85f, 0.12f, false);
    flights->metaHomeButton = TargetOrPlaceholder(placeholders, "HomeTab", 0.5f, 0.04f, false);
    flights->feverTarget = engine::Sprites::Get("icon_fever");
    // A function and not a number: the score is read when the controller asks, so it follows the
    // session instead of freezing at its value during the build.
    flights->feverScoreSource = [] { return MergeFeverController::currentSessionScore; };
    flights->feverParticleFlyAnimation = FeverFlyAnimation();
    return flights;
}

}  // namespace tolvanne
