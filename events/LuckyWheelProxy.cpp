/*
 * Each badge call sets a static flag and bumps a static counter, shared by all instances.
 */
#include "events/LuckyWheelProxy.h"

namespace tolvanne {

void LuckyWheelProxy::HideBadge() {
    badgeHidden = true;
    ++hideBadgeCalls;
}

void LuckyWheelProxy::ShowBadge() {
    badgeHidden = false;
    ++showBadgeCalls;
}

}  // namespace tolvanne
