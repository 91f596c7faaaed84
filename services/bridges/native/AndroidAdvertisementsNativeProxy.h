/*
 * Gives Java an object to call with the answer to an advertising status request. Invoke takes the
 * callback by name with untyped arguments, beside a typed method for the id, the error text and
 * the tracking flag. The provider is held weakly, so a registered listener does not keep it alive.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/native/JavaProxy.h"

namespace Palvorn::Advertisements {

class AdvertisingIdentifierStatusProvider;

// The listener of the older native component; its answer is handed to the main thread.
class AndroidAdvertisementsNativeProxy : public engine::JavaProxy {
public:
    static constexpr const char* NativeListenerInterfaceName =
        "com.palvorn.advertisements.AdvertisingIdentifierStatusListener";
    explicit AndroidAdvertisementsNativeProxy(std::weak_ptr<AdvertisingIdentifierStatusProvider> provider)
        : engine::JavaProxy(NativeListenerInterfaceName),
          instanceAdvertisingIdentifierStatusProvider_(std::move(provider)) {}

    void onAdvertisingIdentifierStatusReceived(const std::string& adId, const std::string& errorMessage,
                                               bool isLimitTrackingEnabled);
    engine::JavaValue Invoke(const std::string& methodName, const engine::JavaArgs& args) override;

private:
    // Has to be locked before use; the lock gives null once the provider is gone.
    std::weak_ptr<AdvertisingIdentifierStatusProvider> instanceAdvertisingIdentifierStatusProvider_;
};

}  // namespace Palvorn::Advertisements
