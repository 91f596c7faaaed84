/*
 * Places the tutorial's markers over board cells and gives the tutorial named entries for acting
 * on the board and for waiting on it. Init and the target setters move the markers. The procedure
 * table drives selection and locks through BoardViewController's static functions, while the
 * registration and deregistration tables share three keys, so each trigger is ended under the name
 * that started it. Selection triggers go through tokens stored here, and the showcase trigger
 * through a list of listeners that its own procedure calls.
 */
#include "board/view/BoardViewTutorialController.h"

#include <algorithm>

#include "board/view/BoardItemView.h"
#include "board/view/BoardSlot.h"
#include "board/view/BoardViewController.h"
#include "engine/core/Transform.h"
#include "framework/tutorial/TutorialPointer.h"

namespace tolvanne {

namespace {

// A marker that is not set is skipped, so a scene may leave some of them out.
void MoveTo(const engine::Ref<engine::Transform>& target, engine::Vector3 position) {
    if (target) target->setPosition(position);
}

void PlaceOnCell(const engine::Ref<engine::Transform>& target, std::int32_t index,
                 const std::vector<engine::Ref<BoardSlot>>& cells) {
    // A negative index or one past the last cell leaves the marker where it is. The sign is tested
    // before the cast, which would turn -1 into a huge unsigned value.
    if (index < 0 || static_cast<std::size_t>(index) >= cells.size()) return;
    if (const BoardSlot* cell = cells[static_cast<std::size_t>(index)].get())
        MoveTo(target, cell->transform()->position());
}

// Reads the item without a test, so callers check it for null first.
std::int32_t TreeOf(const BoardItemView* item) {
    return item->GetGridSlotData().Entity.TreeID;
}

}  // namespace

// Copies the cells' current positions once. The markers do not follow later movement, so the cells
// must already be laid out when this runs.
void BoardViewTutorialController::Init(const std::vector<engine::Ref<BoardSlot>>& cells) {
    PlaceOnCell(tutorialFirstMergeTarget, tutorialFirstMergeTargetIndex, cells);
    PlaceOnCell(tutorialSecondMergeTarget, tutorialSecondMergeTargetIndex, cells);
    PlaceOnCell(tutorialThirdMergeTarget, tutorialThirdMergeTargetIndex, cells);
    PlaceOnCell(tutorialSpawnTarget, tutorialSpawnTargetIndex, cells);
}

void BoardViewTutorialController::SetStarTarget(std::int32_t treeID, const BoardSlot* cell) {
    if (!cell) return;
    // Only listed trees move the star. With a list of 2 and 5, an item of tree 5 draws it to its
    // cell and one of tree 3 leaves it in place, so callers can report each spawned item.
    if (std::find(starTargetTreeIds.begin(), starTargetTreeIds.end(), treeID) == starTargetTreeIds.end())
        return;
    MoveTo(tutorialStarTarget, cell->transform()->position());
}

// Moves the star without the tree filter, for callers that have already chosen the spot.
void BoardViewTutorialController::SetStarTarget(engine::Vector3 worldPosition) {
    MoveTo(tutorialStarTarget, worldPosition);
}

void BoardViewTutorialController::SetBloackAreaTarget(engine::Vector3 worldPosition) {
    MoveTo(tutorialBlockedAreaTarget, worldPosition);
}

void BoardViewTutorialController::HideTutorialPointer() {
    if (tutorialPointer) tutorialPointer->Hide();
}

void BoardViewTutorialController::MarkL12SecondTaskShowCaseCompleted() {
    // A copy: a listener may end its step and deregister while it runs.
    const auto listeners = onL12SecondTaskShowcaseTutorialCompleted;
    // Both the listener and the function it points to may be empty, so each is tested before the
    // call.
    for (const auto& listener : listeners)
        if (listener && *listener) (*listener)();
}

void BoardViewTutorialController::GetTutorialProcedures(ITutorialClient::Procedures& procedures) {
    procedures["SelectFirstSpawner"] = [] { BoardViewController::TrySelectItemChild(FIRST_SPAWNER_CELL); };
    procedures["SelectionLock"] = [] { BoardViewController::SetSelectionLock(true); };
    procedures["SelectionUnlock"] = [] { BoardViewController::SetSelectionLock(false); };
    procedures["DraggingLock"] = [] { BoardViewController::SetDraggingLock(true); };
    procedures["DraggingUnlock"] = [] { BoardViewController::SetDraggingLock(false); };
    procedures["Deselect"] = [] { BoardViewController::Deselect(); };
    // The only entry that captures this object, which must therefore outlive the table; the others
    // call static functions.
    procedures["MarkL12SecondTaskShowCaseCompleted"] = [this] { MarkL12SecondTaskShowCaseCompleted(); };
}

void BoardViewTutorialController::GetEventRegistrationProcedures(ITutorialTrigger::Procedures& table) {
    table["OnFirstTimedChest"] = [this](const ITutorialTrigger::Listener& listener) {
        // Replaces the stored handler; an earlier one stays subscribed.
        onTutorialItemSelected =
            BoardViewController::SubscribeOnNewItemSelected([listener](BoardItemView* item) {
                if (item && TreeOf(item) == TUTORIAL_TIMED_CHEST_TREE_INDEX && listener && *listener)
                    (*listener)();
            });
    };
    table["OnFirstSpawnerRecharge"] = [this](const ITutorialTrigger::Listener& listener) {
        // A recharging spawner may already be selected when the step begins. Waiting for the next
        // selection would miss it, so the listener is called at once and no subscription is made.
        const BoardItemView* selected = BoardViewController::GetCurrentlySelectedItem();
        if (selected && TreeOf(selected) == TUTORIAL_SPAWNER_TREE_INDEX &&
            selected->GetGridSlotData().Entity.IsRecharging) {
            if (listener && *listener) (*listener)();
            return;
        }
        onTutorialItemSelectedSpawner =
            BoardViewController::SubscribeOnNewItemSelected([listener](BoardItemView* item) {
                if (item && TreeOf(item) == TUTORIAL_SPAWNER_TREE_INDEX && listener && *listener)
                    (*listener)();
            });
    };
    table["OnL12SecondTaskShowCaseCompleted"] = [this](const ITutorialTrigger::Listener& listener) {
        // Stored without a check for duplicates: a listener registered twice is called twice and
        // has to be removed twice.
        onL12SecondTaskShowcaseTutorialCompleted.push_back(listener);
    };
}

void BoardViewTutorialController::GetEventDeregistrationProcedures(ITutorialTrigger::Procedures& table) {
    table["OnFirstTimedChest"] = [this](const ITutorialTrigger::Listener& /*listener*/) {
        // The stored token identifies the subscription, so the listener passed in is not needed.
        BoardViewController::UnsubscribeOnNewItemSelected(onTutorialItemSelected);
    };
    table["OnFirstSpawnerRecharge"] = [this](const ITutorialTrigger::Listener& /*listener*/) {
        BoardViewController::UnsubscribeOnNewItemSelected(onTutorialItemSelectedSpawner);
    };
    table["OnL12SecondTaskShowCaseCompleted"] = [this](const ITutorialTrigger::Listener& listener) {
        // The last matching occurrence, as an event removes one.
        auto& listeners = onL12SecondTaskShowcaseTutorialCompleted;
        // Counts down on an unsigned index: the test comes before the decrement, so three entries
        // are visited as 2, 1, 0 and an empty list ends at once. Returning right after the erase
        // keeps the shifted indices from being used.
        for (auto i = listeners.size(); i-- > 0;)
            if (listeners[i] == listener) {
                listeners.erase(listeners.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    };
}

}  // namespace tolvanne
