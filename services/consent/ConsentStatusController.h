#pragma once
#include <functional>
#include <memory>
#include <string>

#include "services/base/AtomicEvent.h"
#include "services/consent/ConsentStatus.h"
#include "services/consent/ConsentType.h"
#include "services/consent/IConsentStatusData.h"
#include "services/utilities/Task.h"

namespace Palvorn::AdvertisingId {
class IAdvertisingIdService;
}

namespace Palvorn::Consent {

// Keeps the statuses: the advertising identifier's from the advertising-identifier service (with
// a stored refusal honoured), every other type's in the configured store.
class ConsentStatusController {
public:
    // Runs the callback after that many seconds of real time.
    using Timer = std::function<void(std::function<void()>, float seconds)>;

    explicit ConsentStatusController(const std::string& consentStatusDataTypeName,
                                     float advertisingIdentifierWaitSeconds = 3);
    ~ConsentStatusController();
    ConsentStatusController(const ConsentStatusController&) = delete;
    ConsentStatusController& operator=(const ConsentStatusController&) = delete;

    ConsentStatus GetConsentStatus(ConsentType consentType) const;
    void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus);
    Utilities::Task<bool> SaveConsentStatuses();
    // Completes once the store can be read and the device has answered the advertising-identifier
    // request, or the bounded wait for that answer has run out.
    Utilities::Task<> WaitForInitialization();

    AtomicEvent<ConsentType, ConsentStatus> ConsentStatusChanged;

    const std::shared_ptr<IConsentStatusData>& Store() const { return consentStatusData_; }
    // The engine host's real-time calls unless set (tests).
    void SetTimer(Timer timer) { timer_ = std::move(timer); }

private:
    void StartTimer(std::function<void()> callback, float seconds) const;

    std::shared_ptr<IConsentStatusData> consentStatusData_;
    std::weak_ptr<AdvertisingId::IAdvertisingIdService> advertisingIdService_;
    EventToken advertisingIdSubscription_;
    float advertisingIdentifierWaitSeconds_;
    Timer timer_;
};

}  // namespace Palvorn::Consent
