/*
 * Applies the current analytics consent once, then subscribes to its changes.
 */
#include "services/bridges/services/AnalyticsConsentFollower.h"

#include "services/consent/IConsentService.h"
#include "services/consent/ServiceLookup.h"

namespace Palvorn::Firebase {

using Consent::ConsentStatus;
using Consent::ConsentType;

void AnalyticsConsentFollower::Start(Apply apply) {
    // Starting again replaces the earlier subscription; without a service or a callback, the
    // follower stays stopped.
    Stop();
    const auto service = ServiceLookup::Get<Consent::IConsentService>();
    if (!service || !apply) return;
    const ConsentStatus status = service->GetConsentStatus(ConsentType::Analytics);
    // An undecided status calls nothing, leaving the switch as it was.
    if (status == ConsentStatus::Granted)
        apply(true);
    else if (status == ConsentStatus::Denied)
        apply(false);
    service_ = service;
    // The handler holds its own copy of the callback and does not refer to the follower.
    token_ = service->ConsentStatusChanged().Add([apply](ConsentType type, ConsentStatus changed) {
        if (type != ConsentType::Analytics) return;
        if (changed == ConsentStatus::Granted)
            apply(true);
        else if (changed == ConsentStatus::Denied)
            apply(false);
    });
}

void AnalyticsConsentFollower::Stop() {
    // If the service is already gone there is nothing to unsubscribe from; repeated calls do no
    // harm.
    if (auto service = service_.lock(); service && token_) service->ConsentStatusChanged().Remove(token_);
    service_.reset();
    token_ = {};
}

}  // namespace Palvorn::Firebase
