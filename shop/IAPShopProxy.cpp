/*
 * Counts and logs shop requests in static fields that all proxies share. The badge listeners are
 * discarded, so one added here is not called back and removing it has nothing to undo.
 */
#include "shop/IAPShopProxy.h"

#include <string>

#include "engine/diag/Debug.h"

namespace tolvanne {

void IAPShopProxy::OpenShopSection(int sectionID) {
    lastOpenedSection_ = sectionID;
    ++openRequests_;
    engine::Debug::Log("[IAPShop] Open shop section " + std::to_string(sectionID) + " (no shop yet)", this);
}

void IAPShopProxy::OpenFlashSaleSection() {
    ++flashSaleRequests_;
    engine::Debug::Log("[IAPShop] Open the flash-sale section (no shop yet)", this);
}

void IAPShopProxy::AddListenerOnIndicatorStateChange(const std::function<void(bool)>& /*listener*/) {}

void IAPShopProxy::RemoveListenerOnIndicatorStateChange(const std::function<void(bool)>& /*listener*/) {}

}  // namespace tolvanne
