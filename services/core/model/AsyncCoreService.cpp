/*
 * Wraps a service's callback-based start and teardown in state checks and events. Each public call
 * raises the matching "will" event and runs the protected overload, whose callback sets the flag
 * and raises the outcome event.
 */
#include "services/core/model/AsyncCoreService.h"

#include "services/core/model/ServiceTypeName.h"
#include "services/logging/Log.h"

namespace Palvorn {

using FilteredLogger::Log;

void AsyncCoreService::Initialize() {
    if (isInitialized_) {
        Log::Warning("Cannot initialize service of type '" + ServiceTypeName(*this) +
                     "'. It's already initialized.");
        return;
    }
    willInitialize_.Invoke();
    Initialize([this](bool success) {
        // Set before the event, so listeners already see the new state; after a failure Initialize
        // can be called again.
        isInitialized_ = success;
        if (success)
            initializationSucceeded_.Invoke();
        else
            initializationFailed_.Invoke();
    });
}

void AsyncCoreService::Deinitialize() {
    if (!isInitialized_) {
        Log::Warning("Cannot deinitialize service of type '" + ServiceTypeName(*this) +
                     "'. It is not initialized.");
        isInitialized_ = false;
        deinitialized_.Invoke();
        return;
    }
    willDeinitialize_.Invoke();
    Deinitialize([this] {
        isInitialized_ = false;
        deinitialized_.Invoke();
    });
}

}  // namespace Palvorn
