#include "board/panels/InventoryProxy.h"

#include "engine/platform/Input.h"

namespace tolvanne {

void InventoryProxy::AddItem(Vector2i item, const std::string& source) {
    InventoryController::PushItem(item, source);
}

void InventoryProxy::Update() {
    // Developer keys, in every build; one proxy answers them per frame however many the scene holds.
    if (debugCommandExecutedThisFrame) return;
    using engine::Input;
    using engine::KeyCode;
    if (Input::GetKeyDown(KeyCode::Q)) InventoryController::PushItem({12, 2}, "debug");
    if (Input::GetKeyUp(KeyCode::W)) InventoryController::PushItem({9, 0}, "debug");
    if (Input::GetKeyUp(KeyCode::B)) InventoryController::PushItem({12, 0}, "debug");
    debugCommandExecutedThisFrame = true;
}

void InventoryProxy::LateUpdate() {
    debugCommandExecutedThisFrame = false;
}

}  // namespace tolvanne
