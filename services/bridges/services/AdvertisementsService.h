/*
 * Puts the advertising-status request behind a core service whose start and stop do nothing,
 * because the provider is already chosen in the constructor.
 */
#pragma once
#include <memory>
#include <optional>

#include "services/bridges/services/IAdvertisementsService.h"
#include "services/core/model/CoreService.h"

namespace Palvorn::Advertisements {

class AdvertisementsService : public CoreService, public virtual IAdvertisementsService {
public:
    // Makes the first registered provider implementation.
    AdvertisementsService();
    // Check the optional before waiting on the task: it is empty when there is no provider.
    std::optional<StatusTask> GetAdvertisingIdentifierStatusAsync() override;
    const std::shared_ptr<AdvertisingIdentifierStatusProvider>& Provider() const {
        return advertisingIdentifierStatusProvider_;
    }

protected:
    void InitializeService() override {}
    void DeinitializeService() override {}

private:
    // Set only in the constructor; may be null.
    std::shared_ptr<AdvertisingIdentifierStatusProvider> advertisingIdentifierStatusProvider_;
};

}  // namespace Palvorn::Advertisements
