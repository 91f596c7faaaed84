/*
 * Sets and clears static flash-sale state shared by all proxy instances; clearing also drops every
 * listener, without raising the event.
 */
#include "shop/FlashSaleProxy.h"

#include <utility>

namespace tolvanne {

void FlashSaleProxy::SetOfferForTesting(bool activated, Items items) {
    activated_ = activated;
    items_ = std::move(items);
    onItemsUpdated_.Invoke(items_);
}

void FlashSaleProxy::ClearForTesting() {
    activated_ = false;
    items_.clear();
    onItemsUpdated_.RemoveAll();
}

}  // namespace tolvanne
