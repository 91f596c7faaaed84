/*
 * Pairs a text-making callable with its call site, so that both reach the logger before any text
 * exists.
 */
#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "services/logging/CallSite.h"
#include "services/logging/SourceLocation.h"

namespace Palvorn::FilteredLogger {

// A message built only for outputs that accept it (once per accepting output).
class LogBuilder {
public:
    // Implicit, so a lambda can go straight into Log::Info; its result must convert to
    // std::string.
    template <class F>
    requires std::is_invocable_r_v<std::string, F&> LogBuilder(
        F&& build, SourceLocation where = SourceLocation::current())  // NOLINT
        : build_(std::forward<F>(build)), site_(where) {}
    // For callers that name their site explicitly.
    template <class F>
    requires std::is_invocable_r_v<std::string, F&> LogBuilder(F&& build, CallSite site)
        : build_(std::forward<F>(build)), site_(std::move(site)) {}

    // Empty when made from an empty std::function; test before calling.
    const std::function<std::string()>& build() const { return build_; }
    const CallSite& site() const { return site_; }

private:
    std::function<std::string()> build_;
    CallSite site_;
};

}  // namespace Palvorn::FilteredLogger
