#pragma once
#include "services/bridges/services/AdvertisingIdentifierStatusProvider.h"
#include "services/core/model/ICoreService.h"

namespace Palvorn::Advertisements {

// The older advertising-identifier service.
class IAdvertisementsService : public virtual ICoreService {
public:
    // None when the service has no provider.
    virtual std::optional<StatusTask> GetAdvertisingIdentifierStatusAsync() = 0;
};

}  // namespace Palvorn::Advertisements
