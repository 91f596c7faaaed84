#pragma once
#include <string>
#include <vector>

#include "services/consent/LocalizedPrivacyPolicyUrls.h"
#include "services/core/config/ConfigNode.h"

namespace Palvorn::Consent {

// The "core.default_pp_screen" section: the popup's texts (as localization keys or plain) and
// whether the game pauses under it.
class PrivacyPolicyViewConfigNode : public ConfigNode {
public:
    static constexpr const char* ConfigKey = "core.default_pp_screen";
    bool pauseOrvaneWhenDisplayingPopup = true;
    bool useLocalizationModule = true;
    std::string popupTitleKey = "pp_popup_title";
    std::string popupContentKey = "pp_popup_contents_both";
    std::string privacyPolicyButtonLabelKey = "pp_privacy_policy_button_label";
    std::string termsOfServiceButtonLabelKey = "pp_tos_button_label";
    std::string acknowledgeButtonLabelKey = "pp_ack_button_label";
    std::string cancelMessageKey = "pp_cancel_label";
    std::string popupTitleText = "Important Notice";
    std::string popupContentText =
        "I confirm I have read and accept the Privacy Policy and Terms of Service.";
    std::string privacyPolicyButtonLabelText = "Privacy Policy";
    std::string termsOfServiceButtonLabelText = "Terms of Service";
    std::string acknowledgeButtonLabelText = "Accept & Continue";
    std::string cancelMessageText = "You need to accept the privacy policy first.";
    // Not in the JSON form; the addresses come from the application metadata.
    std::string termsOfServiceUrl;
    std::string privacyPolicyUrl;
    std::vector<Metadata::LocalizedPrivacyPolicyUrls> localizedUrls;
    int companyIndex = 0;

    std::string Key() const override { return ConfigKey; }
};

}  // namespace Palvorn::Consent
