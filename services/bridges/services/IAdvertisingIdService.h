#pragma once
#include "services/base/AtomicEvent.h"
#include "services/bridges/services/AdvertisingIdInfo.h"
#include "services/core/model/ICoreService.h"
#include "services/utilities/Task.h"

namespace Palvorn::AdvertisingId {

// The device's advertising identifier and its limit-ad-tracking setting as a consent status.
class IAdvertisingIdService : public virtual ICoreService {
public:
    virtual AtomicEvent<Consent::ConsentStatus>& ConsentStatusChanged() = 0;
    // Asks the device unless a request is pending, which the caller then shares.
    virtual Utilities::Task<AdvertisingIdInfo> GetAdvertisingIdInfoAsync() = 0;
    // The status of the last answer that changed it; Unknown before any answer.
    virtual Consent::ConsentStatus GetCachedConsentStatus() const = 0;
};

}  // namespace Palvorn::AdvertisingId
