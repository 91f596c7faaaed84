#pragma once

namespace tolvanne {

// Which item-tree popup opens: BelowShop is drawn under the shop (board-side callers), AboveShop
// over it (shop and offer screens).
enum class TreeViewPopupType { BelowShop = 0, AboveShop = 1 };

}  // namespace tolvanne
