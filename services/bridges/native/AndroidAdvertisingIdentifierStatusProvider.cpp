/*
 * Asks the Java component for the advertising status and returns without waiting for the answer.
 * The answer goes to a listener that holds this provider weakly; a failure to ask is logged and
 * not passed on.
 */
#include "services/bridges/native/AndroidAdvertisingIdentifierStatusProvider.h"

#include <exception>

#include "engine/native/JavaClass.h"
#include "engine/native/JavaObject.h"
#include "services/bridges/native/AndroidAdvertisementsNativeProxy.h"
#include "services/logging/Log.h"

namespace Palvorn::Advertisements {

void AndroidAdvertisingIdentifierStatusProvider::RequestAdvertisingIdentifierStatus() {
    engine::JavaClass component(NativeClassName);
    try {
        const engine::JavaObject instance = engine::JavaObject::From(component.CallStatic("getInstance"));
        // The listener is set before the question is asked, or a quick answer could find nobody to
        // take it.
        instance.Call("setListener",
                      {std::shared_ptr<engine::JavaProxy>(
                          std::make_shared<AndroidAdvertisementsNativeProxy>(weak_from_this()))});
        instance.Call("determineAdvertisingInfo");
    } catch (const std::exception& e) {
        FilteredLogger::Log::ErrorFormat("{0} could not ask the device: {1}",
                                         "AndroidAdvertisingIdentifierStatusProvider", e.what());
    }
}

}  // namespace Palvorn::Advertisements
