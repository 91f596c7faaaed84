/*
 * Receives Java callbacks by method name and passes the advertising identifier result to its
 * provider on the main thread.
 */
#include "services/bridges/native/AndroidAdvertisementsNativeProxy.h"

#include "engine/native/JavaException.h"
#include "services/bridges/services/AdvertisingIdentifierStatus.h"
#include "services/bridges/services/AdvertisingIdentifierStatusProvider.h"
#include "services/core/host/ThreadUtility.h"

namespace Palvorn::Advertisements {

void AndroidAdvertisementsNativeProxy::onAdvertisingIdentifierStatusReceived(const std::string& adId,
                                                                             const std::string& errorMessage,
                                                                             bool) {
    // The strings are captured by copy because the references may not outlive this call.
    Utilities::ThreadUtility::ExecuteOnMainThread(
        [provider = instanceAdvertisingIdentifierStatusProvider_, adId, errorMessage] {
            // The provider is held weakly, so a result that arrives after its destruction is
            // dropped.
            if (const auto p = provider.lock())
                p->OnAdvertisingIdentifierStatusReceived(
                    std::make_shared<AdvertisingIdentifierStatus>(adId, errorMessage, true));
        });
}

// Checks name, argument count and types before dispatching; any mismatch ends in the exception
// below.
engine::JavaValue AndroidAdvertisementsNativeProxy::Invoke(const std::string& methodName,
                                                           const engine::JavaArgs& args) {
    if (methodName == "onAdvertisingIdentifierStatusReceived" && args.size() == 3) {
        const auto* id = std::get_if<std::string>(&args[0]);
        const auto* error = std::get_if<std::string>(&args[1]);
        const auto* limited = std::get_if<bool>(&args[2]);
        if (id && limited) {
            // An error argument that is not a string becomes empty text, whereas the identifier
            // and the flag must have their exact types.
            onAdvertisingIdentifierStatusReceived(*id, error ? *error : std::string(), *limited);
            return std::monostate{};
        }
    }
    throw engine::JavaException("java.lang.NoSuchMethodError: " + InterfaceName() + "." + methodName);
}

}  // namespace Palvorn::Advertisements
