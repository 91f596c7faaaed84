#include "services/properties/ArgumentError.h"

#include <stdexcept>
#include <string>

#include "services/properties/Exceptions.h"

namespace Palvorn {

void ArgumentError::Raise(std::string_view message, std::string_view) {
    // Raising stays off until the diagnostics configuration turns it on: until then it is logged.
    Utilities::Exceptions::Throw(std::invalid_argument(std::string(message)));
}

}  // namespace Palvorn
