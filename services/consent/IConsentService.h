#pragma once
#include "services/base/AtomicEvent.h"
#include "services/consent/ConsentStatus.h"
#include "services/consent/ConsentType.h"
#include "services/consent/ConsentViewResult.h"
#include "services/core/model/ICoreService.h"
#include "services/utilities/Task.h"

namespace Palvorn::Consent {

// The consent statuses per type, asking for missing ones, and change notifications (one single
// type per notification). Main thread only.
class IConsentService : public virtual ICoreService {
public:
    virtual AtomicEvent<ConsentType, ConsentStatus>& ConsentStatusChanged() = 0;
    virtual ConsentStatus GetConsentStatus(ConsentType consentType) const = 0;
    virtual void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) = 0;
    virtual Utilities::Task<ConsentViewResult> AskForConsentAsync(ConsentType consentType) = 0;
    virtual Utilities::Task<ConsentViewResult> OpenConsentManagementAsync() = 0;
};

}  // namespace Palvorn::Consent
