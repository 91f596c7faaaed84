/*
 * Starts the request for the advertising id by calling a static Java method with a fresh listener.
 * Nothing is returned here: the answer arrives later through the listener, which finds the service
 * by lookup.
 */
#include "services/bridges/native/AndroidAdvertisingIdService.h"

#include <exception>

#include "engine/native/JavaClass.h"
#include "services/bridges/native/AndroidAdvertisingIdNativeProxy.h"
#include "services/logging/Log.h"

namespace Palvorn::AdvertisingId {

using FilteredLogger::Log;

void AndroidAdvertisingIdService::FetchAdvertisingIdInfo() {
    Log::InfoFormat("{0}::FetchAdvertisingIdInfo", "AndroidAdvertisingIdService");
    engine::JavaClass component(NativeClassName);
    try {
        component.CallStatic(
            "fetchAdvertisingIdInfo",
            {std::shared_ptr<engine::JavaProxy>(std::make_shared<AndroidAdvertisingIdNativeProxy>())});
    } catch (const std::exception& e) {
        // The request stays pending: the bounded waits of its callers go on without it.
        Log::ErrorFormat("{0}::FetchAdvertisingIdInfo failed: {1}", "AndroidAdvertisingIdService", e.what());
    }
    // Placed after the try block so that the class is released whether the call succeeded or
    // threw.
    component.Dispose();
}

}  // namespace Palvorn::AdvertisingId
