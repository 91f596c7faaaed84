#include "board/panels/InventoryProxy.h"

#include "engine/diag/Debug.h"

namespace tolvanne {

void InventoryProxy::AddItem(Vector2i item, const std::string& source) {
    engine::Debug::Log("[Inventory] AddItem " + std::to_string(item.x) + ":" + std::to_string(item.y) +
                       " source " + source);
}

}  // namespace tolvanne
