#pragma once
#include "services/bridges/services/AdvertisingIdService.h"

namespace Palvorn::AdvertisingId {

// Asks the publisher's native component through the platform bridge.
class AndroidAdvertisingIdService : public AdvertisingIdService {
public:
    static constexpr const char* NativeClassName = "com.palvorn.gaid.GoogleAdvertisingId";

protected:
    void FetchAdvertisingIdInfo() override;
};

}  // namespace Palvorn::AdvertisingId
