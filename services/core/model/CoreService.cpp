/*
 * Guards synchronous start and stop: each call runs the derived class's hook only from the
 * opposite state, and the flag changes only after the hook returns, so a hook that throws leaves
 * it as it was.
 */
#include "services/core/model/CoreService.h"

#include "services/core/model/ServiceTypeName.h"
#include "services/logging/Log.h"

namespace Palvorn {

using FilteredLogger::Log;

void CoreService::Initialize() {
    if (isInitialized_) {
        Log::Warning("Cannot initialize service of type '" + ServiceTypeName(*this) +
                     "'. It's already initialized.");
        return;
    }
    InitializeService();
    isInitialized_ = true;
}

void CoreService::Deinitialize() {
    if (!isInitialized_) {
        Log::Warning("Cannot deinitialize service of type '" + ServiceTypeName(*this) +
                     "'. It is not initialized.");
        return;
    }
    DeinitializeService();
    isInitialized_ = false;
}

}  // namespace Palvorn
