#pragma once
#include "services/consent/ConsentStatus.h"
#include "services/consent/ConsentType.h"
#include "services/utilities/Task.h"

namespace Palvorn::Consent {

// Where the statuses of the consent types (all but the advertising identifier's) are kept.
class IConsentStatusData {
public:
    virtual ~IConsentStatusData() = default;
    virtual Utilities::Task<> WaitForInitialization() = 0;
    virtual ConsentStatus GetConsentStatus(ConsentType consentType) = 0;
    virtual void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) = 0;
    virtual Utilities::Task<bool> SaveConsentStatuses() = 0;
};

}  // namespace Palvorn::Consent
