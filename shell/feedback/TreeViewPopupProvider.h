#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tolvanne {

class TreeViewPopupProxy;

// Opens the AboveShop item tree for the item its owner stored, when its button is pressed.
class TreeViewPopupProvider : public engine::Component {
public:
    std::int32_t x = 0;  // tree
    std::int32_t y = 0;  // level
    engine::Ref<TreeViewPopupProxy> proxy;

    // Bound to the button.
    void ShpwPopup();

    std::string typeName() const override { return "TreeViewPopupProvider"; }
};

}  // namespace tolvanne
