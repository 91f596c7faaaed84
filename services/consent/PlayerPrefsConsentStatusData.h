#pragma once
#include "services/consent/IConsentStatusData.h"

namespace Palvorn::Consent {

// The statuses in the device's preference store, as integers under "consent_status_<Type>".
// The store commits each write, so a status survives a killed process without a save.
class PlayerPrefsConsentStatusData : public IConsentStatusData {
public:
    Utilities::Task<> WaitForInitialization() override;
    ConsentStatus GetConsentStatus(ConsentType consentType) override;
    void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) override;
    Utilities::Task<bool> SaveConsentStatuses() override;
};

}  // namespace Palvorn::Consent
