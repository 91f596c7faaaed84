#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// A failure on the platform side of the bridge (a missing class or method, wrong arguments, an
// error raised by the platform code), raised to the caller, which catches it.
class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
