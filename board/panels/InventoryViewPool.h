#pragma once
#include <string>

#include "board/panels/InventoryItemView.h"
#include "framework/utilities/pools/ObjectPool.h"

namespace tolvanne {

// A pool of inventory pictures whose enable and disable steps do nothing; the button keeps one
// fixed picture and draws none from it.
class InventoryViewPool : public ObjectPool<InventoryItemView> {
public:
    void DisablePoolItem(InventoryItemView* /*item*/) override {}
    void EnablePoolItem(InventoryItemView* /*item*/) override {}
    std::string typeName() const override { return "InventoryViewPool"; }
};

}  // namespace tolvanne
