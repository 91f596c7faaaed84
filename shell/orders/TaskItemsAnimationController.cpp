/*
 * Each call gathers its entries, fake items and callbacks into one shared batch, which a routine
 * then launches with a delay between flights. A flight plays its own copy of the animation, and
 * the end of that animation leads to EndFlight. Flights that cannot play go to EndFlight as well,
 * so the batch's count still reaches its total and the full callback can run. EndFlight hides the
 * fake item, which makes it available to later batches.
 */
#include "shell/orders/TaskItemsAnimationController.h"

#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/diag/Debug.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "framework/presentation/animation/AnimationProxy.h"

namespace tolvanne {

namespace {
constexpr const char* kTag = "[TaskItemsAnimation] ";
constexpr std::size_t kPointedUnits = 3;
}  // namespace

// One collect's flights: its entries, the fake items taken for them and its callbacks.
struct TaskItemsAnimationController::Batch {
    // Runs parallel to views: entry i flies with views[i], which may be null.
    std::vector<FakeTaskItemData> data;
    std::vector<engine::Ref<FakeTaskItemView>> views;
    Callback onItemEnd;
    Callback onFullEnd;
    // Compared with data.size() to recognise the last flight; flights may end in any order.
    std::size_t ended = 0;
};

void TaskItemsAnimationController::AnimateItems(const std::vector<FakeTaskItemData>& fakeItemsData,
                                                Callback onItemAnimationEndCallback,
                                                Callback onFullAnimationEndCallback) {
    // Neither callback runs for an empty list, so a caller must not wait for the full one.
    if (fakeItemsData.empty()) return;
    auto batch = std::make_shared<Batch>();
    batch->data = fakeItemsData;
    batch->onItemEnd = std::move(onItemAnimationEndCallback);
    batch->onFullEnd = std::move(onFullAnimationEndCallback);

    // Available fake items in list order, then new ones for the rest.
    const std::size_t n = fakeItemsData.size();
    for (const engine::Ref<FakeTaskItemView>& view : fakeTaskItems_) {
        // With three entries and two available views, both are reused and the loop below makes one
        // more.
        if (batch->views.size() == n) break;
        if (view && view->IsAvailable()) batch->views.push_back(view);
    }
    while (batch->views.size() < n) {
        engine::GameObject* go = engine::Instantiate(fakeItemTemplate, poolParent.get());
        FakeTaskItemView* view = go ? go->GetComponentInChildren<FakeTaskItemView>(true) : nullptr;
        if (!view) {
            engine::Debug::LogError(std::string(kTag) + "The fake item template '" + fakeItemTemplate.name +
                                        "' has no FakeTaskItemView",
                                    this);
            engine::Object::Destroy(go);
            // The batch has not grown, so without this break a template that lacks the component
            // would keep the loop running forever.
            break;
        }
        fakeTaskItems_.emplace_back(view);
        batch->views.emplace_back(view);
    }
    batch->views.resize(n);  // entries without a fake item still end, without a picture

    // All fake items are shown at their start positions now, including those whose flight begins
    // later. Enabling them here also keeps another call from taking the same views during the
    // delays.
    for (std::size_t i = 0; i < n; ++i) {
        FakeTaskItemView* view = batch->views[i].get();
        if (!view) continue;
        view->Enable();
        view->SetSprite(batch->data[i].sprite);
        if (engine::Transform* start = batch->data[i].fakeItemObjectStartPosition.get())
            view->SetPosition(start->position());
    }
    // Entries without a view count too, since EndFlight subtracts one for every entry.
    flightsInAir_ += n;
    if (gameObject()->activeInHierarchy()) {
        StartRoutine(FlightRoutine(std::move(batch)));
    } else {
        // Nothing can fly from a hidden controller; every flight ends at once.
        for (std::size_t i = 0; i < n; ++i) EndFlight(batch, i);
    }
}

engine::Routine TaskItemsAnimationController::FlightRoutine(std::shared_ptr<Batch> batch) {
    const std::size_t n = batch->data.size();
    for (std::size_t i = 0; i < n; ++i) {
        StartFlight(batch, i);
        // No delay follows the last flight. With three entries and a delay of 0.12 the flights
        // start at about 0, 0.12 and 0.24 seconds; with a delay of 0 they all start in the same
        // frame.
        if (i + 1 == n) break;
        for (float w = delayBetweenAnimations; w > 0; co_await engine::Wait::NextFrame())
            w -= engine::Time::deltaTime();
    }
}

void TaskItemsAnimationController::StartFlight(const std::shared_ptr<Batch>& batch, std::size_t index) {
    FakeTaskItemView* view = batch->views[index].get();
    const FakeTaskItemData& entry = batch->data[index];
    if (!view || !entry.fakeItemObjectStartPosition || !entry.fakeItemObjectTargetPosition ||
        !animationProxy) {
        engine::Debug::LogWarning(std::string(kTag) + "Flight " + std::to_string(index) +
                                      " has no fake item, start, target or animation player; it ends at once",
                                  this);
        EndFlight(batch, index);
        return;
    }
    // Each flight plays its own copy: its units point at its own fake item, whatever later flights
    // do to theirs before this one's first stage begins.
    AnimationData flight = itemFlyToTargetAnimation;
    // The loop below writes to units 0 to 2, so a shorter first stage must be turned away before
    // it.
    if (flight.stages.empty() || flight.stages.front().units.size() < kPointedUnits) {
        engine::Debug::LogError(std::string(kTag) + "The flight needs three units in its first stage", this);
        EndFlight(batch, index);
        return;
    }
    auto& units = flight.stages.front().units;
    engine::Transform* target = view->transform();
    engine::RectTransform* rect = engine::RectTransform::From(target);
    engine::CanvasGroup* group = view->GetComponent<engine::CanvasGroup>();
    for (std::size_t u = 0; u < kPointedUnits; ++u) {
        units[u].transformTarget = target;
        units[u].rectTransformTarget = rect;
        units[u].canvasGroupTarget = group;
        units[u].imageToFillTarget = view->itemImage;
    }
    units[2].fromTransform = entry.fakeItemObjectStartPosition;
    units[2].toTransform = entry.fakeItemObjectTargetPosition;
    // Listeners that came along with the copied data are dropped, leaving just the one added
    // below.
    flight.RemoveAllOnAnimationEndedListeners();
    engine::Ref<TaskItemsAnimationController> self = this;
    // The listener holds the batch alive until the flight ends, while the controller is checked
    // first because it may be gone by then.
    flight.onAnimationEnded.Add([self, batch, index] {
        if (self) self->EndFlight(batch, index);
    });
    if (!animationProxy->Play(flight)) {
        engine::Debug::LogWarning(std::string(kTag) + "The flight could not play; it ends at once", this);
        EndFlight(batch, index);
    }
}

void TaskItemsAnimationController::EndFlight(const std::shared_ptr<Batch>& batch, std::size_t index) {
    // The count is unsigned, so going below zero would wrap to a huge number.
    if (flightsInAir_ > 0) --flightsInAir_;
    // The item callback runs while the fake item is still visible; the full callback comes after
    // the last item has been hidden.
    if (batch->onItemEnd) batch->onItemEnd();
    if (FakeTaskItemView* view = batch->views[index].get()) view->Disable();
    // The increment stands first in the condition so that it happens even without a full callback.
    // In a batch of three, the third call brings the count to 3 and fires it.
    if (++batch->ended == batch->data.size() && batch->onFullEnd) batch->onFullEnd();
}

}  // namespace tolvanne
