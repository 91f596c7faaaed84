#pragma once
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace Palvorn::FilteredLogger {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
// Whether a call site's function name carries its namespace and type (the logger's categories
// come from them; without, every message is outside any category).
inline constexpr bool kCallSitesHaveQualifiedNames = true;
#else
inline constexpr bool kCallSitesHaveQualifiedNames = false;
// clang 14 with libstdc++ lacks the builtin behind std::source_location. This keeps what its
// builtins give: the caller's file, line and plain function name (no namespace or type).
class SourceLocation {
public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            const char* function = __builtin_FUNCTION(),
                                            unsigned line = __builtin_LINE()) noexcept {
        SourceLocation l;
        l.file_ = file;
        l.function_ = function;
        l.line_ = line;
        return l;
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr unsigned line() const noexcept { return line_; }
    constexpr unsigned column() const noexcept { return 0; }

private:
    const char* file_ = "";
    const char* function_ = "";
    unsigned line_ = 0;
};
#endif

}  // namespace Palvorn::FilteredLogger
