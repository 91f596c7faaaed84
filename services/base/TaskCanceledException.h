#pragma once
#include <stdexcept>
#include <string>

namespace Palvorn::Utilities {

// Completes an awaited task as cancelled rather than failed.
class TaskCanceledException : public std::runtime_error {
public:
    explicit TaskCanceledException(const std::string& what = "A task was canceled.")
        : std::runtime_error(what) {}
};

}  // namespace Palvorn::Utilities
