/*
 * Counts nested holds; value_ changes before either event fires, so a handler of Locked already
 * sees IsLocked() return true.
 */
#include "services/utilities/Semaphore.h"

#include "services/logging/Log.h"

namespace Palvorn::Utilities {

void Semaphore::Raise() {
    if (value_++ == 0) Locked.Invoke();
}

void Semaphore::Release() {
    if (value_ == 0) {
        FilteredLogger::Log::Error("Semaphore exception: Value is 0 when trying to release");
        return;
    }
    if (--value_ == 0) Unlocked.Invoke();
}

}  // namespace Palvorn::Utilities
