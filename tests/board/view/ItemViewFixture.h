/*
 * Builds item views, their animations and an item pool in code, so that view tests need no game
 * assets. ItemViewTest puts the animation and particle services on one object, then gives the pool
 * a template whose builder calls BuildItemView for the object it is handed. A test describes a
 * cell with Item, Spawner or Chest, passes it to ViewFor for a pooled and initialised view, and
 * moves time on with Seconds. The running animations and the currently dragged item are static
 * state, which the fixture resets so that one test can't affect the next.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "board/model/GridSlotData.h"
#include "board/view/BoardItemPool.h"
#include "board/view/BoardItemView.h"
#include "board/view/BoardSlot.h"
#include "board/view/VFXBoardParticleController.h"
#include "board/view/VFXBoardParticlesProxy.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/presentation/animation/AnimationController.h"
#include "framework/presentation/animation/AnimationProxy.h"

namespace boardviewtest {

// With a null parent the node becomes a root object.
inline engine::GameObject* UiNode(engine::GameObject* parent, const std::string& name) {
    auto* go = engine::GameObject::Create(name, parent ? parent->transform() : nullptr);
    go->AddComponent<engine::RectTransform>();
    return go;
}

// A record of one stage per entry, each with one unit moving the target's position (or scale).
inline tolvanne::AnimationData Record(engine::Transform* target, int stages, float duration,
                                      tolvanne::AnimationTarget kind = tolvanne::AnimationTarget::Position) {
    tolvanne::AnimationData data;
    // The stages play one after another, so the whole record lasts stages times duration: two
    // stages of 0.25 s take 0.5 s.
    for (int i = 0; i < stages; ++i) {
        tolvanne::AnimationStage stage;
        tolvanne::AnimationUnit unit;
        unit.animationTarget = kind;
        unit.transformTarget = target;
        unit.duration = duration;
        // Start and end are equal, so a scale animation takes time but leaves the target at its
        // normal size. Tests that need visible movement overwrite these values.
        unit.fromVector3 = unit.toVector3 = {1, 1, 1};
        stage.units.push_back(unit);
        data.stages.push_back(stage);
    }
    return data;
}

// An item view with every part, as the game's template lays it out (without art).
inline void BuildItemView(engine::GameObject& root, tolvanne::AnimationProxy* animations,
                          tolvanne::VFXBoardParticlesProxy* particles) {
    // Must come before the view's rectTransform is read from the root below.
    root.AddComponent<engine::RectTransform>();
    auto* group = root.AddComponent<engine::CanvasGroup>();
    auto* view = root.AddComponent<tolvanne::BoardItemView>();
    view->rectTransform = engine::RectTransform::From(root.transform());
    view->canvasGroup = group;
    const auto look = [&](const char* name) {
        return UiNode(&root, name)->AddComponent<engine::CanvasGroup>();
    };
    view->hiddenImage = look("Hidden");
    view->immovableImage = look("Immovable");
    view->mainItemImage = look("Item");
    view->mainImage = UiNode(view->mainItemImage->gameObject(), "Image")->AddComponent<engine::Image>();
    view->spawnerIndicator = UiNode(&root, "Spawner");
    view->timerIndicator = UiNode(&root, "Timer");
    view->timerGrey = UiNode(view->timerIndicator.get(), "Fill")->AddComponent<engine::Image>();
    view->starIndicator = UiNode(&root, "Star");
    view->bubble = UiNode(&root, "Bubble");
    auto* marks = UiNode(&root, "Marks");
    view->checkmarkCanvasGroup = marks->AddComponent<engine::CanvasGroup>();
    // All three marks share the one canvas group on their parent, and their order in the list is
    // their order of creation.
    for (int i = 0; i < 3; ++i)
        view->checkmark.emplace_back(
            UiNode(marks, "Mark" + std::to_string(i))->AddComponent<engine::Image>());
    auto* adventure = UiNode(&root, "Adventure");
    view->checkmarkAdventureCanvasGroup = adventure->AddComponent<engine::CanvasGroup>();
    view->checkmarkAdventure = UiNode(adventure, "Check")->AddComponent<engine::Image>();
    view->animationProxy = animations;
    view->vfxBoardParticlesProxy = particles;
    // Records on self move the whole view, while those on image scale only the picture inside it.
    // Both are read after the nodes exist.
    engine::Transform* self = root.transform();
    engine::Transform* image = view->mainImage->transform();
    view->spawnAnimation = Record(self, 1, 0.25f);
    view->spawnRewardCoinAnimation = Record(self, 1, 0.25f);
    // The first stage only waits (the image's scale), the second flies along the curve.
    view->itemFromStorageAnimation = Record(image, 2, 0.25f, tolvanne::AnimationTarget::LocalScale);
    // Record gave both stages the image's scale, so only the second one is redirected, in kind and
    // in target, to the view itself.
    view->itemFromStorageAnimation.stages[1].units[0].animationTarget =
        tolvanne::AnimationTarget::PositionCurve;
    view->itemFromStorageAnimation.stages[1].units[0].transformTarget = self;
    view->itemBounceAnimation = Record(image, 1, 0.25f, tolvanne::AnimationTarget::LocalScale);
    view->spawnerBounceAnimation = Record(image, 1, 0.25f, tolvanne::AnimationTarget::LocalScale);
    view->mergeAnimation = Record(image, 1, 0.25f, tolvanne::AnimationTarget::LocalScale);
    view->bubbleBounceAnimation =
        Record(view->bubble->transform(), 2, 0.5f, tolvanne::AnimationTarget::LocalPosition);
    view->bubbleAfterPopAnimation = Record(image, 1, 0.2f, tolvanne::AnimationTarget::LocalScale);
    view->timerAnimation =
        Record(view->timerIndicator->transform(), 1, 0.25f, tolvanne::AnimationTarget::LocalScale);
}

inline engine::Template ItemViewTemplate(tolvanne::AnimationProxy* animations,
                                         tolvanne::VFXBoardParticlesProxy* particles) {
    // The builder runs after this function has returned, whenever an object is made from the
    // template, so it captures these references by value.
    const engine::Ref<tolvanne::AnimationProxy> a(animations);
    const engine::Ref<tolvanne::VFXBoardParticlesProxy> p(particles);
    return {"ItemView", [a, p](engine::GameObject& root) { BuildItemView(root, a.get(), p.get()); }};
}

// An engine with the animation controller, the particle lender (empty effect objects) and an item
// pool over an item layer.
class ItemViewTest : public ::testing::Test {
protected:
    using PT = tolvanne::VFXBoardParticleController::ParticleType;
    // A power of two, so frame times add up without rounding error: 16 frames are exactly 0.25 s.
    static constexpr double kDt = 1.0 / 64;

    ItemViewTest() {
        engine::Debug::SetEchoToStderr(false);
        // The list is static and could still hold entries from an earlier test.
        tolvanne::AnimationController::runningAnimations().clear();
        // The batch holds back the components' start-up calls until the fields below are assigned.
        // The frame after it lets the services start before a test uses them.
        e.BeginLifecycleBatch();
        auto* services = engine::GameObject::Create("Services");
        services->AddComponent<tolvanne::AnimationController>();
        animations = services->AddComponent<tolvanne::AnimationProxy>();
        particles = services->AddComponent<tolvanne::VFXBoardParticleController>();
        particles->particleContainer = UiNode(services, "Container")->transform();
        // The builder adds nothing, so an effect is a bare named object.
        const auto effect = [](const char* name) {
            return engine::Template{name, [](engine::GameObject&) {}};
        };
        particles->spawnerVFXParticleSystem = effect("SpawnerVFX");
        particles->chestVFXParticleSystem = effect("ChestVFX");
        particles->bubbleVFXParticleSystem = effect("BubbleVFX");
        particleProxy = services->AddComponent<tolvanne::VFXBoardParticlesProxy>();
        layer = UiNode(nullptr, "Items");
        pool = layer->AddComponent<tolvanne::BoardItemPool>();
        // The template captures both proxies, so they have to be created before this line.
        pool->itemTemplate = ItemViewTemplate(animations, particleProxy);
        pool->poolParent = layer->transform();
        e.EndLifecycleBatch();
        e.RunFrame(kDt);
    }
    // This body runs before the members are destroyed, so the static pointer and list are cleared
    // while the engine still exists.
    ~ItemViewTest() override {
        tolvanne::BoardItemView::currentlyDraggedItem = nullptr;
        tolvanne::AnimationController::runningAnimations().clear();
    }

    // Rounds to the nearest whole frame: 0.2 s is 12.8 frames, so 13 run, which is about 0.203 s.
    void Seconds(double s) { e.RunFrames(static_cast<int>(s / kDt + 0.5), kDt); }

    // Cells lie 100 units apart, so cell (2, 3) is at (200, 300).
    tolvanne::BoardSlot* Cell(int x, int y) {
        auto* slot = UiNode(nullptr, "Cell")->AddComponent<tolvanne::BoardSlot>();
        slot->x = x;
        slot->y = y;
        slot->transform()->setPosition({100.0f * static_cast<float>(x), 100.0f * static_cast<float>(y), 0});
        return slot;
    }

    // A view from the pool, shown and initialised for the cell.
    tolvanne::BoardItemView* ViewFor(const tolvanne::GridSlotData& data, tolvanne::BoardSlot* slot = nullptr,
                                     bool isMax = false, bool isBooster = false) {
        tolvanne::BoardItemView* view = pool->GetItemFromPool();
        pool->EnablePoolItem(view);
        // Without a slot, a new one is made at the data's own coordinates. A slot passed in is
        // used as it is, even if its coordinates differ from the data's.
        view->Initialize(nullptr, 120, data, slot ? slot : Cell(data.x, data.y), {}, {}, {}, isMax,
                         isBooster);
        return view;
    }

    // Declared before the engine, so it is constructed first and destroyed last and spans the
    // engine's whole life. The pointers below refer to objects made in the constructor and are not
    // deleted here.
    engine::LogCapture log;
    engine::Engine e;
    tolvanne::AnimationProxy* animations = nullptr;
    tolvanne::VFXBoardParticleController* particles = nullptr;
    tolvanne::VFXBoardParticlesProxy* particleProxy = nullptr;
    engine::GameObject* layer = nullptr;
    tolvanne::BoardItemPool* pool = nullptr;
};

// Cell data for an item of the given kind.
inline tolvanne::GridSlotData Item(int x, int y, int id = 1) {
    tolvanne::GridSlotData d;
    d.x = x;
    d.y = y;
    d.Entity.ID = id;
    d.Entity.Initialized = true;
    d.Entity.IsMergeable = true;
    return d;
}
// Starts from Item, so a spawner is mergeable too. Its spawn limit is left at the default, unlike
// a chest's.
inline tolvanne::GridSlotData Spawner(int x, int y, int id = 1) {
    auto d = Item(x, y, id);
    d.Entity.IsSpawner = true;
    d.Entity.SpawnCost = 1;
    d.Entity.SpawnerRechargeTime = 120;
    return d;
}
// A chest is a spawner with three uses. The two flags are stored as given, without checking one
// against the other, and the unlock time is set even for an unlocked chest.
inline tolvanne::GridSlotData Chest(int x, int y, bool locked, bool unlocking, int id = 1) {
    auto d = Item(x, y, id);
    d.Entity.IsSpawner = true;
    d.Entity.LimitedSpawn = true;
    d.Entity.LimitedSpawnUses = 3;
    d.Entity.IsLocked = locked;
    d.Entity.IsUnlocking = unlocking;
    d.Entity.UnlockTime = 600;
    return d;
}

}  // namespace boardviewtest
