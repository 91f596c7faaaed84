/*
 * Declares the Android provider, which must be owned by a shared_ptr: otherwise weak_from_this
 * yields an empty pointer and the listener has no provider to answer.
 */
#pragma once
#include <memory>

#include "services/bridges/services/AdvertisingIdentifierStatusProvider.h"

namespace Palvorn::Advertisements {

class AndroidAdvertisingIdentifierStatusProvider
    : public AdvertisingIdentifierStatusProvider,
      public std::enable_shared_from_this<AndroidAdvertisingIdentifierStatusProvider> {
public:
    static constexpr const char* NativeClassName = "com.palvorn.advertisements.NativeAdvertisements";

protected:
    void RequestAdvertisingIdentifierStatus() override;
};

}  // namespace Palvorn::Advertisements
