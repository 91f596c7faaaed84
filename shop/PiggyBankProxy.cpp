/*
 * Drops the coins it is given and records badge calls in static fields all instances share.
 */
#include "shop/PiggyBankProxy.h"

namespace tolvanne {

void PiggyBankProxy::AddCoin(std::int32_t /*amount*/) {}

void PiggyBankProxy::HideBadge() {
    badgeHidden = true;
    ++hideBadgeCalls;
}

void PiggyBankProxy::ShowBadge() {
    badgeHidden = false;
    ++showBadgeCalls;
}

}  // namespace tolvanne
