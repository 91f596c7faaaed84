#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "framework/presentation/animation/AnimationData.h"
#include "shell/orders/FakeTaskItemData.h"
#include "shell/orders/FakeTaskItemView.h"

namespace tolvanne {

class AnimationProxy;

// Flies the items an order takes from the board into its card, one after the other: stand-in
// pictures (fake items) from a small pool that grows to the most items in the air at once.
class TaskItemsAnimationController : public engine::Component {
public:
    using Callback = std::function<void()>;

    // Editor data.
    engine::Template fakeItemTemplate;
    engine::Ref<AnimationProxy> animationProxy;
    // One flight. Units 0 to 2 of its first stage are pointed at the fake item; unit 2 moves it
    // from the start object to the target object.
    AnimationData itemFlyToTargetAnimation;
    engine::Ref<engine::Transform> poolParent;
    float delayBetweenAnimations = 0.12f;

    // One flight per entry, in order, delayBetweenAnimations apart; onItemAnimationEndCallback after
    // each flight, onFullAnimationEndCallback after the last one. An empty list starts nothing.
    void AnimateItems(const std::vector<FakeTaskItemData>& fakeItemsData, Callback onItemAnimationEndCallback,
                      Callback onFullAnimationEndCallback);

    // Every fake item made so far.
    const std::vector<engine::Ref<FakeTaskItemView>>& fakeTaskItems() const { return fakeTaskItems_; }
    // Flights started and not yet ended.
    std::size_t flightsInAir() const { return flightsInAir_; }

    std::string typeName() const override { return "TaskItemsAnimationController"; }

private:
    struct Batch;
    engine::Routine FlightRoutine(std::shared_ptr<Batch> batch);
    void StartFlight(const std::shared_ptr<Batch>& batch, std::size_t index);
    void EndFlight(const std::shared_ptr<Batch>& batch, std::size_t index);

    std::vector<engine::Ref<FakeTaskItemView>> fakeTaskItems_;
    std::size_t flightsInAir_ = 0;
};

}  // namespace tolvanne
