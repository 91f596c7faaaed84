/*
 * Turns the Java answer about the advertising id into an AdvertisingIdInfo for the service. Invoke
 * checks the callback's name and argument types on the calling thread, then
 * AdvertisingIdInfoReceived queues the rest for the main thread, where the service is looked up
 * and told.
 */
#include "services/bridges/native/AndroidAdvertisingIdNativeProxy.h"

#include "engine/native/JavaException.h"
#include "services/bridges/native/AndroidAdvertisingIdService.h"
#include "services/consent/ServiceLookup.h"
#include "services/core/host/ThreadUtility.h"
#include "services/logging/Log.h"

namespace Palvorn::AdvertisingId {

using FilteredLogger::Log;

void AndroidAdvertisingIdNativeProxy::AdvertisingIdInfoReceived(bool isLimitAdTrackingEnabled,
                                                                const std::string& id,
                                                                const std::string& errorMessage) {
    // The strings are captured by value, because the references belong to the Java call and may be
    // gone when the lambda runs.
    Utilities::ThreadUtility::ExecuteOnMainThread([isLimitAdTrackingEnabled, id, errorMessage] {
        Log::InfoFormat(
            "{0}::AdvertisingIdInfoReceived isLimitAdTrackingEnabled: {1} id: {2} errorMessage: {3}",
            "AndroidAdvertisingIdNativeProxy", isLimitAdTrackingEnabled ? "True" : "False",
            MaskAdvertisingId(id), errorMessage);
        // Looked up at delivery, not at the request, so an answer that outlives the service is
        // dropped.
        const auto service = ServiceLookup::Get<AndroidAdvertisingIdService>();
        if (!service) return;
        AdvertisingIdInfo info;
        info.IsSupported = true;
        info.Id = id;
        // Limited tracking reads as a refusal: true gives Denied, false gives Granted.
        info.ConsentStatus =
            isLimitAdTrackingEnabled ? Consent::ConsentStatus::Denied : Consent::ConsentStatus::Granted;
        info.ErrorMessage = errorMessage;
        service->OnAdvertisingIdInfoReceived(info);
    });
}

engine::JavaValue AndroidAdvertisingIdNativeProxy::Invoke(const std::string& methodName,
                                                          const engine::JavaArgs& args) {
    if (methodName == "AdvertisingIdInfoReceived" && args.size() == 3) {
        const auto* limited = std::get_if<bool>(&args[0]);
        const auto* id = std::get_if<std::string>(&args[1]);
        const auto* error = std::get_if<std::string>(&args[2]);
        if (limited && id) {
            // A third argument that is not a string, such as a Java null, becomes an empty error
            // text.
            AdvertisingIdInfoReceived(*limited, *id, error ? *error : std::string());
            return std::monostate{};
        }
    }
    // Reached for another name, a count other than three, or a wrong type in the first two
    // arguments.
    throw engine::JavaException("java.lang.NoSuchMethodError: " + InterfaceName() + "." + methodName);
}

}  // namespace Palvorn::AdvertisingId
