#pragma once
#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>

#include "services/base/AtomicEvent.h"

namespace Palvorn {
class PropertyTree;
}

namespace Palvorn::Utilities {

// The framework's one place for raising its own errors: it raises them when the diagnostics
// configuration asks for it and otherwise only reports them, so the caller goes on with its
// fallback. Nothing is raised until the core has initialised it.
class Exceptions {
public:
    // Raised for every error that is reported instead of raised.
    static AtomicEvent<const std::exception&> WouldThrow;

    template <class E>
    static void Throw(const E& error) {
        static_assert(std::is_base_of_v<std::exception, E>, "errors derive from std::exception");
        if (throwExceptions_.load()) throw error;
        Report(error);
    }

    static constexpr const char* throwExceptionsPropertyPath = "throwExceptions";

    // Follows the "throwExceptions" value of the diagnostics section ("true" in any letter case
    // raises; anything else only logs), also when a patch changes it later. Without a section,
    // errors are raised.
    static void Initialize(const std::shared_ptr<PropertyTree>& diagnosticsConfig);
    static bool ThrowsExceptions() { return throwExceptions_.load(); }
    // Stops following the section; until the next Initialize errors are only reported again.
    static void Deinitialize();

private:
    static void Report(const std::exception& error);
    static void Apply(const std::string& value);

    static std::atomic<bool> throwExceptions_;
};

}  // namespace Palvorn::Utilities
