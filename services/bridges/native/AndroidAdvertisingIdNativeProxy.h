#pragma once
#include <string>

#include "engine/native/JavaProxy.h"

namespace Palvorn::AdvertisingId {

// The listener the native component answers; its callback may come from any thread and is
// handed to the main thread, where the service and its listeners live.
class AndroidAdvertisingIdNativeProxy : public engine::JavaProxy {
public:
    static constexpr const char* NativeListenerInterfaceName = "com.palvorn.gaid.AdvertisingIdInfoListener";
    AndroidAdvertisingIdNativeProxy() : engine::JavaProxy(NativeListenerInterfaceName) {}

    void AdvertisingIdInfoReceived(bool isLimitAdTrackingEnabled, const std::string& id,
                                   const std::string& errorMessage);
    engine::JavaValue Invoke(const std::string& methodName, const engine::JavaArgs& args) override;
};

}  // namespace Palvorn::AdvertisingId
