#pragma once
#include <string>
#include <string_view>

#include "services/logging/CallSite.h"
#include "services/logging/SourceLocation.h"

namespace Palvorn::FilteredLogger {

// A message or composite format handed to the facade, with the place it was logged from (taken
// implicitly).
// It refers to the caller's text, which lives until the logging call returns.
class LogText {
public:
    LogText(const char* text, SourceLocation where = SourceLocation::current())  // NOLINT
        : text_(text ? text : ""), site_(where) {}
    LogText(const std::string& text, SourceLocation where = SourceLocation::current())  // NOLINT
        : text_(text), site_(where) {}
    LogText(std::string_view text, SourceLocation where = SourceLocation::current())  // NOLINT
        : text_(text), site_(where) {}
    // An explicit category path where the caller's name cannot be derived.
    LogText(std::string_view text, CallSite site) : text_(text), site_(std::move(site)) {}

    std::string_view text() const { return text_; }
    const CallSite& site() const { return site_; }

private:
    std::string_view text_;
    CallSite site_;
};

}  // namespace Palvorn::FilteredLogger
