#pragma once
#include <string>
#include <vector>

#include "engine/native/NativeObject.h"

namespace engine {

// "com.brevant.privacy.PrivacyPopup": "ConfigureTosAndPrivacyPolicyPopup" (pause the game while
// shown) and "ShowTosAndPrivacyPolicyPopup" (title, description, terms-of-service label,
// privacy-policy label, accept label, terms-of-service address, privacy-policy address, cancel
// message). Showing draws a full-screen overlay that takes the input; back shows the cancel
// message; accept closes it and sends "NativePopupClosed" to "core_default_pp_tos_view".
class PrivacyPopupClass : public NativeClass {
public:
    static constexpr const char* ClassName = "com.brevant.privacy.PrivacyPopup";
    static constexpr const char* ReceiverObjectName = "core_default_pp_tos_view";
    static constexpr const char* ClosedMessage = "NativePopupClosed";

    struct Texts {
        std::string title, description, termsOfServiceLabel, privacyPolicyLabel, acknowledgeLabel,
            termsOfServiceUrl, privacyPolicyUrl, cancelMessage;
    };

    PrivacyPopupClass() : NativeClass(ClassName) {}
    JavaValue CallStatic(const std::string& methodName, const JavaArgs& args) override;

    // Main thread: what the player does on the popup (the overlay and the headless host).
    static bool IsShown();
    static bool PausesGame();
    static bool CancelMessageShown();
    static const Texts& Shown();
    // False when no popup is up.
    static bool Accept();
    static bool Back();
    static void OpenTermsOfService();
    static void OpenPrivacyPolicy();
    // Closes without a message (tests, host teardown).
    static void Reset();
};

}  // namespace engine
