#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "services/logging/SourceLocation.h"

namespace Palvorn::FilteredLogger {

// Where a message was logged from: the caller's source location, or an explicit
// "Namespace.Type.Method" where the compiler's function name cannot tell them apart.
class CallSite {
public:
    CallSite(SourceLocation location = SourceLocation::current())  // NOLINT: implicit on purpose
        : location_(location) {}
    static CallSite Named(std::string qualifiedMethod) {
        CallSite site;
        site.named_ = true;
        site.name_ = std::move(qualifiedMethod);
        return site;
    }

    // Namespace, type and method of the caller ("Palvorn", "ActivityService", "Enter"); empty when
    // there is no declaring type. Template arguments, lambdas and parameters are dropped.
    struct Method {
        std::string ns;
        std::string type;
        std::string method;
        bool known = false;
    };
    Method Caller() const;

    // Every dot-separated prefix of "Namespace.Type.Method", shortest first; only the type for a
    // type without a namespace; none without a declaring type or for the logger's own classes.
    std::vector<std::string> Categories() const;

    // Parses a compiler function name ("void Palvorn::ActivityService::Enter(int)").
    static Method ParseFunctionName(std::string_view functionName);

private:
    SourceLocation location_;
    bool named_ = false;
    std::string name_;
};

}  // namespace Palvorn::FilteredLogger
