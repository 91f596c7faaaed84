#pragma once
#include <source_location>
#include <string_view>

// Where the configuration and JSON layers send their messages and their argument errors.
namespace Palvorn::CoreLog {

void Info(std::string_view message, std::source_location where = std::source_location::current());
void Warning(std::string_view message, std::source_location where = std::source_location::current());
void Error(std::string_view message, std::source_location where = std::source_location::current());

// A misuse error (absent argument, duplicate key) for the framework's exception routine, which
// decides between raising and logging; the caller goes on with its own fallback when it returns.
void RaiseArgumentError(std::string_view message, std::string_view parameterName);

}  // namespace Palvorn::CoreLog
