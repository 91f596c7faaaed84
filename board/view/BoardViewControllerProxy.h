/*
 * Turns BoardViewController's static functions into calls on a component, so callers can reach the
 * board through a reference to this object. It holds no fields: selection, locks and listeners all
 * sit behind the static functions, and two proxies therefore act on the same board.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/view/BoardViewController.h"
#include "engine/core/Component.h"

namespace tolvanne {

// Forwards to the scene's board view; without one, lookups give none and the rest does nothing.
class BoardViewControllerProxy : public engine::Component {
public:
    BoardSlot* GetSlot(std::int32_t x, std::int32_t y) const { return BoardViewController::GetSlot(x, y); }
    // The cell view's transform, for callers that only place things over the cell.
    engine::Transform* GetSlotTransform(std::int32_t x, std::int32_t y) const {
        // The lookup can give no cell, so it is tested before its transform is read; callers get
        // null in that case and must test for it too.
        BoardSlot* cell = BoardViewController::GetSlot(x, y);
        return cell ? cell->transform() : nullptr;
    }
    // The returned token is the only handle to the subscription. Keep it, because
    // UnsubscribeOnNewItemSelected takes the token and not the handler.
    engine::ListenerToken SubscribeOnNewItemSelected(std::function<void(BoardItemView*)> handler) const {
        return BoardViewController::SubscribeOnNewItemSelected(std::move(handler));
    }
    void UnsubscribeOnNewItemSelected(engine::ListenerToken token) const {
        BoardViewController::UnsubscribeOnNewItemSelected(token);
    }
    BoardItemView* GetCurrentlySelectedItem() const {
        return BoardViewController::GetCurrentlySelectedItem();
    }
    void SetSelectionLock(bool locked) const { BoardViewController::SetSelectionLock(locked); }
    void SetDraggingLock(bool locked) const { BoardViewController::SetDraggingLock(locked); }
    void Deselect() const { BoardViewController::Deselect(); }
    bool TrySelectItemChild(std::int32_t index) const {
        return BoardViewController::TrySelectItemChild(index);
    }
    // Static, unlike the other forwards here, so it can be called without a proxy instance.
    static void UpdateTaskMatchingState(const std::vector<Vector2i>& items, std::int32_t callerID,
                                        const engine::SpritePtr& highlightSprite,
                                        MatchingItemHighlightPosition position) {
        BoardViewController::UpdateTaskMatchingState(items, callerID, highlightSprite, position);
    }
    void UpdateAdventureMatchingState(const std::vector<Vector2i>& items) const {
        BoardViewController::UpdateAdventureMatchingState(items);
    }
    std::string typeName() const override { return "BoardViewControllerProxy"; }
};

}  // namespace tolvanne
