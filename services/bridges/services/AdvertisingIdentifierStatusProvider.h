#pragma once
#include <memory>

#include "services/bridges/services/IAdvertisingIdentifierStatus.h"
#include "services/utilities/Task.h"

namespace Palvorn::Advertisements {

using StatusTask = Utilities::Task<std::shared_ptr<const IAdvertisingIdentifierStatus>>;

// Asks the device once at a time; callers meanwhile share the running request.
class AdvertisingIdentifierStatusProvider {
public:
    virtual ~AdvertisingIdentifierStatusProvider() = default;
    StatusTask GetAdvertisingIdentifierStatus();
    // Main thread.
    void OnAdvertisingIdentifierStatusReceived(std::shared_ptr<const IAdvertisingIdentifierStatus> status);

protected:
    virtual void RequestAdvertisingIdentifierStatus() = 0;

private:
    bool isGettingAdvertisingIdentifierStatus_ = false;
    std::shared_ptr<Utilities::TaskCompletionSource<std::shared_ptr<const IAdvertisingIdentifierStatus>>>
        taskCompletionSource_;
};

}  // namespace Palvorn::Advertisements
