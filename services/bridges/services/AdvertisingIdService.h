#pragma once
#include <memory>
#include <optional>

#include "services/bridges/services/IAdvertisingIdService.h"
#include "services/core/model/CoreService.h"

namespace Palvorn::AdvertisingId {

// Asks the device for its advertising identifier; callers meanwhile share the pending request.
// Answers are handed to it on the main thread.
class AdvertisingIdService : public CoreService, public virtual IAdvertisingIdService {
public:
    AtomicEvent<Consent::ConsentStatus>& ConsentStatusChanged() override { return consentStatusChanged_; }
    Utilities::Task<AdvertisingIdInfo> GetAdvertisingIdInfoAsync() override;
    Consent::ConsentStatus GetCachedConsentStatus() const override;
    // Main thread: completes the pending request; a changed status is cached and announced.
    void OnAdvertisingIdInfoReceived(const AdvertisingIdInfo& info);
    bool AwaitingNativeResponse() const { return awaitingNativeResponse_; }

protected:
    void InitializeService() override {}
    void DeinitializeService() override {}
    virtual void FetchAdvertisingIdInfo() = 0;

private:
    AtomicEvent<Consent::ConsentStatus> consentStatusChanged_;
    bool awaitingNativeResponse_ = false;
    std::shared_ptr<Utilities::TaskCompletionSource<AdvertisingIdInfo>> taskCompletionSource_;
    std::optional<AdvertisingIdInfo> cachedAdvertisingIdInfo_;
};

}  // namespace Palvorn::AdvertisingId
