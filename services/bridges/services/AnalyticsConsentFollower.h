#pragma once
#include <functional>
#include <memory>

#include "services/base/AtomicEvent.h"

namespace Palvorn::Consent {
class IConsentService;
}

namespace Palvorn::Firebase {

// Passes the player's analytics consent to a platform switch: the status at start when it is
// decided, and then every later change of the analytics consent to Granted or Denied, so that a
// consent withdrawn during the run stops collection too. Without a consent service it does
// nothing. Main thread.
class AnalyticsConsentFollower {
public:
    using Apply = std::function<void(bool granted)>;
    AnalyticsConsentFollower() = default;
    AnalyticsConsentFollower(const AnalyticsConsentFollower&) = delete;
    AnalyticsConsentFollower& operator=(const AnalyticsConsentFollower&) = delete;
    ~AnalyticsConsentFollower() { Stop(); }

    void Start(Apply apply);
    void Stop();
    bool Following() const { return static_cast<bool>(token_); }

private:
    std::weak_ptr<Consent::IConsentService> service_;
    EventToken token_;
};

}  // namespace Palvorn::Firebase
