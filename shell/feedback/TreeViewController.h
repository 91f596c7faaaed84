#pragma once

namespace tolvanne {

// The item-tree popups' controller, until the item tree exists: only the two popup variants.
class TreeViewController {
public:
    // BelowShop is drawn under the shop, AboveShop over it.
    enum class PopupType { BelowShop = 0, AboveShop = 1 };
};

}  // namespace tolvanne
