#pragma once
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "services/consent/IConsentView.h"

namespace Palvorn::Consent {

// Shows the publisher's native privacy-policy and terms-of-service popup and, once the player
// leaves it, grants every type it was asked about that was not refused before.
class PrivacyPolicyViewController;

class PrivacyPolicyView : public IConsentView {
public:
    static constexpr const char* ProxyObjectName = "core_default_pp_tos_view";
    static constexpr const char* NativeClassName = "com.brevant.privacy.PrivacyPopup";

    ~PrivacyPolicyView() override;
    ConsentType SupportedConsentTypes() const override { return supported_; }
    bool SupportsConsentManagement() const { return false; }
    Utilities::Task<ConsentViewResult> Show(const std::vector<ConsentState>& consentsStates) override;

private:
    void OnPopupClosed();

    ConsentType supported_ = ConsentType::PrivacyPolicy | ConsentType::Analytics | ConsentType::Profiling |
                             ConsentType::Over16YearsOld;
    std::shared_ptr<Utilities::TaskCompletionSource<bool>> taskCompletionSource_;
    engine::ListenerToken closedSubscription_{};
    engine::Ref<PrivacyPolicyViewController> controller_;
    std::shared_ptr<PrivacyPolicyView*> self_ = std::make_shared<PrivacyPolicyView*>(this);
};

}  // namespace Palvorn::Consent
