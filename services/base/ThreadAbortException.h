#pragma once
#include <stdexcept>
#include <string>

namespace Palvorn::Utilities {

// Thrown by a worker's target to abandon its work; the worker reports it as an abort.
class ThreadAbortException : public std::runtime_error {
public:
    explicit ThreadAbortException(const std::string& what = "Thread was being aborted.")
        : std::runtime_error(what) {}
};

}  // namespace Palvorn::Utilities
