#pragma once
#include <string_view>

namespace Palvorn {

// Misuse errors of the configuration and JSON layers (an absent argument, a duplicate key).
class ArgumentError {
public:
    // Hands the error to the framework's exception routine, which decides between raising and
    // logging; the caller goes on with its own fallback when it returns.
    static void Raise(std::string_view message, std::string_view parameterName);
};

}  // namespace Palvorn
