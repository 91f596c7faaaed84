/*
 * Lets other components listen for items spawned from the inventory without a reference to the
 * button, which is looked up through its singleton at each call.
 */
#pragma once
#include <functional>
#include <string>

#include "board/panels/InventoryViewController.h"
#include "engine/core/Component.h"

namespace tolvanne {

// Forwards the inventory button's event; without a button nothing is joined.
class InventoryViewControllerProxy : public engine::Component {
public:
    // Without a button the caller gets a default token and the listener is dropped, so adding must
    // wait until the button exists.
    engine::ListenerToken AddOnItemSpawnedFromInventory(std::function<void()> listener) const {
        InventoryViewController* button = InventoryViewController::Instance();
        return button ? button->OnItemSpawnedFromInventory.Add(std::move(listener)) : engine::ListenerToken{};
    }
    void RemoveOnItemSpawnedFromInventory(engine::ListenerToken token) const {
        if (InventoryViewController* button = InventoryViewController::Instance())
            button->OnItemSpawnedFromInventory.Remove(token);
    }
    std::string typeName() const override { return "InventoryViewControllerProxy"; }
};

}  // namespace tolvanne
