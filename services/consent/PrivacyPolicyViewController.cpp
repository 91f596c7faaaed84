/*
 * Turns the native message "NativePopupClosed" into the PopupClosed event and returns false for
 * other names.
 */
#include "services/consent/PrivacyPolicyViewController.h"

namespace Palvorn::Consent {

bool PrivacyPolicyViewController::ReceiveNativeMessage(const std::string& methodName, const std::string&) {
    if (methodName != "NativePopupClosed") return false;
    NativePopupClosed();
    return true;
}

}  // namespace Palvorn::Consent
