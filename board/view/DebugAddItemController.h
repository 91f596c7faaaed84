#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscriptions.h"
#include "framework/utilities/grid/Vector2i.h"

namespace engine {
class InputField;
}

namespace tolvanne {

class CustomButton;
class InventoryProxy;

// The developer panel's item request: the tree and level typed into its two fields go onto the
// reward inventory with the source "debug" in the next frame. Any text is harmless: what does
// not read as two whole numbers requests nothing, and the inventory checks the item.
class DebugAddItemController : public engine::Component {
public:
    static constexpr const char* kSource = "debug";

    // Editor fields.
    engine::Ref<CustomButton> addItemButton;
    engine::Ref<engine::InputField> treeIDInputField;
    engine::Ref<engine::InputField> nodeDInputField;
    engine::Ref<InventoryProxy> inventoryProxy;

    bool isItemRequested = false;
    Vector2i requestedItemDef{0, 0};

    void OnAddItemButtonClick();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    std::string typeName() const override { return "DebugAddItemController"; }

private:
    engine::Subscriptions subscriptions_;
};

}  // namespace tolvanne
