/*
 * Keeps the inventory button in step with the reward inventory and turns a tap into a spawned
 * board item. Start subscribes to the inventory's events, whose handlers draw the newest top item
 * through ShowTop, and to the button, whose click runs Collect. Collect peeks, tries the board,
 * and pops after the board has accepted the item. OnDestroy uses the tokens stored by Start to
 * unsubscribe.
 */
#include "board/panels/InventoryViewController.h"

#include <vector>

#include "board/model/GameplayController.h"
#include "board/model/SpawnSource.h"
#include "board/panels/InventoryController.h"
#include "board/panels/InventoryItemView.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/presentation/floatingtext/FloatingTextProxy.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/ui/CustomButton.h"

namespace tolvanne {

void InventoryViewController::Start() {
    addedListener_ =
        InventoryController::onItemAddedToInventory().Add([this](Vector2i item) { OnItemAdded(item); });
    reorganizedListener_ = InventoryController::onItemsReorganized().Add(
        [this](const std::vector<Vector2i>& stack) { OnItemsReorganized(stack); });
    if (collect) {
        // Attached once, even when started again.
        collect->onClick.Remove(collectListener_);
        collectListener_ = collect->onClick.Add([this] { Collect(); });
    }
}

// The inventory's events are reached through static calls and their lambdas hold this, so they
// must be removed before the view dies. The button may already be gone, hence the null test.
void InventoryViewController::OnDestroy() {
    InventoryController::onItemAddedToInventory().Remove(addedListener_);
    InventoryController::onItemsReorganized().Remove(reorganizedListener_);
    if (CustomButton* button = collect.get()) button->onClick.Remove(collectListener_);
}

// Draws the item with the current ItemCount, then activates the canvas group, which Collect
// switches off when the last item leaves.
void InventoryViewController::ShowTop(Vector2i item) {
    if (InventoryItemView* view = inventoryItemView.get()) {
        view->transform()->setLocalScale(engine::Vector3::one());
        view->Initialize(InventoryController::ItemCount(), item.x, item.y);
        view->Show();
    }
    if (inventoryItemsCanvasGroup) inventoryItemsCanvasGroup->gameObject()->SetActive(true);
}

void InventoryViewController::OnItemAdded(Vector2i item) {
    ShowTop(item);
}

// The back of the stack is its top: for (9, 0), (12, 2) the view shows (12, 2). An empty stack
// changes nothing here.
void InventoryViewController::OnItemsReorganized(const std::vector<Vector2i>& stack) {
    if (!stack.empty()) ShowTop(stack.back());
}

void InventoryViewController::Collect() {
    if (InventoryController::inventoryLocked()) return;
    Vector2i item;
    if (!InventoryController::TryPeekItem(item)) {
        engine::Debug::Log("Cannot spawn item. Check inventory controller", this);
        return;
    }
    // The item is still in the inventory at this point, so a refused spawn loses nothing and the
    // next tap tries it again. A missing board is handled like a full one.
    if (!gameplayController ||
        !gameplayController->TrySpawnItem(item.x, item.y, 0, 0, SpawnSource::Inventory, 0)) {
        std::string text;
        const bool found = localizationProxy
                               ? localizationProxy->TryGetTranslation("UI/FLOATING_BOARD_FULL", text)
                               : LocalizationController::TryGetTranslation("UI/FLOATING_BOARD_FULL", text);
        if (!found) text = "UI/FLOATING_BOARD_FULL";
        if (floatingTextProxy)
            floatingTextProxy->ShowText(text, inventoryItemView ? inventoryItemView->transform()->position()
                                                                : transform()->position());
        return;
    }
    Vector2i popped;
    InventoryController::TryPopItem(popped);
    Vector2i top;
    // The second peek looks beneath the popped item: from two items the view goes to a count of 1,
    // from one item it is hidden.
    if (InventoryController::TryPeekItem(top)) {
        if (inventoryItemView) inventoryItemView->Initialize(InventoryController::ItemCount(), top.x, top.y);
        if (vibrationsProxy) vibrationsProxy->SmallVibrate();
    } else {
        if (inventoryItemsCanvasGroup) inventoryItemsCanvasGroup->gameObject()->SetActive(false);
        if (inventoryItemView) inventoryItemView->Hide();
    }
    // Raised after a successful spawn, once inventory and view already show the new state.
    OnItemSpawnedFromInventory.Invoke();
}

void InventoryViewController::GetTutorialProcedures(ITutorialClient::Procedures& procedures) {
    procedures["EnableInventoryItems"] = [this] {
        if (inventoryItemsCanvasGroup) inventoryItemsCanvasGroup->setBlocksRaycasts(true);
    };
    procedures["DisableInventoryItems"] = [this] {
        if (inventoryItemsCanvasGroup) inventoryItemsCanvasGroup->setBlocksRaycasts(false);
    };
}

}  // namespace tolvanne
