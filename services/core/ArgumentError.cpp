#include "services/core/ArgumentError.h"

#include <string>

#include "engine/diag/Debug.h"

namespace Palvorn {

void ArgumentError::Raise(std::string_view message, std::string_view) {
    // Raising stays off until the diagnostics configuration turns it on: the error is logged.
    engine::Debug::LogError("Exception has not been thrown! " + std::string(message));
}

}  // namespace Palvorn
