#include "board/panels/InventoryProxy.h"

namespace tolvanne {

void InventoryProxy::AddItem(Vector2i item, const std::string& source) {
    InventoryController::PushItem(item, source);
}

void InventoryProxy::Update() {}

void InventoryProxy::LateUpdate() {
    debugCommandExecutedThisFrame = false;
}

}  // namespace tolvanne
