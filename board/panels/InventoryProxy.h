#pragma once
#include <functional>
#include <string>

#include "board/panels/InventoryController.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "framework/utilities/grid/Vector2i.h"

namespace tolvanne {

// Forwards one to one to the reward inventory, for callers holding a reference set in the editor.
// Also reads the inventory's developer keys once per frame: Q pushes a chest (12, 2), W an energy
// item (9, 0), B a chest (12, 0). AddItem is virtual so a test can watch what it is asked.
class InventoryProxy : public engine::Component {
public:
    using ItemListener = std::function<void(Vector2i)>;
    using ReorganizedListener = std::function<void(const InventoryController::ItemStack&)>;

    // Set once one proxy handled the keys this frame; cleared after the frame's updates.
    static inline bool debugCommandExecutedThisFrame = false;

    virtual ~InventoryProxy() = default;

    virtual void AddItem(Vector2i item, const std::string& source);
    bool TryPopItem(Vector2i& item) const { return InventoryController::TryPopItem(item); }
    bool TryPeekItem(Vector2i& item) const { return InventoryController::TryPeekItem(item); }

    engine::ListenerToken AddOnItemAddedListener(ItemListener listener) const {
        return InventoryController::onItemAddedToInventory().Add(std::move(listener));
    }
    void RemoveOnItemAddedListener(engine::ListenerToken token) const {
        InventoryController::onItemAddedToInventory().Remove(token);
    }
    engine::ListenerToken AddOnItemRemovedListener(ItemListener listener) const {
        return InventoryController::onItemRemovedFromInventory().Add(std::move(listener));
    }
    void RemoveOnItemRemovedListener(engine::ListenerToken token) const {
        InventoryController::onItemRemovedFromInventory().Remove(token);
    }
    engine::ListenerToken AddOnItemsReorganized(ReorganizedListener listener) const {
        return InventoryController::onItemsReorganized().Add(std::move(listener));
    }
    void RemoveOnItemsReorganized(engine::ListenerToken token) const {
        InventoryController::onItemsReorganized().Remove(token);
    }

    void Update() override;
    void LateUpdate() override;
};

}  // namespace tolvanne
