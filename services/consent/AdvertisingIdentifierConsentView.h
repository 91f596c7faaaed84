#pragma once
#include "services/consent/IConsentView.h"

namespace Palvorn::Consent {

// Shows nothing: on this platform the advertising-identifier consent belongs to the
// advertising-identifier service, so the states come back as they were.
class AdvertisingIdentifierConsentView : public IConsentView {
public:
    ConsentType SupportedConsentTypes() const override { return ConsentType::AdvertisingIdentifier; }
    bool SupportsConsentManagement() const { return false; }
    Utilities::Task<ConsentViewResult> Show(const std::vector<ConsentState>& consentsStates) override {
        return Utilities::Task<ConsentViewResult>::FromResult(ConsentViewResult(consentsStates));
    }
};

}  // namespace Palvorn::Consent
