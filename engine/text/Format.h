#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/text/CultureInfo.h"
#include "engine/text/FormatArg.h"
#include "engine/text/FormatError.h"

namespace engine::text {

// Composite formatting as the runtime does it: "{index[,alignment][:format]}" items, "{{" and
// "}}" for literal braces, blanks allowed after the index and around the alignment; a positive
// alignment pads on the left, a negative one on the right (counted in characters). Appends to
// `out`; on an error `out` is left as it was, `error` (when given) says what and where.
bool TryFormatTo(std::string& out, const CultureInfo& culture, std::string_view format,
                 std::span<const FormatArg> args, FormatError* error = nullptr);

inline bool TryFormatTo(std::string& out, std::string_view format, std::span<const FormatArg> args,
                        FormatError* error = nullptr) {
    return TryFormatTo(out, CultureInfo::Current(), format, args, error);
}

// Unchecked form for log lines: a format that cannot be applied is appended unchanged, so the
// message still shows.
void FormatTo(std::string& out, const CultureInfo& culture, std::string_view format,
              std::span<const FormatArg> args);

// Format("{0} of {1:N0}", a, b) in the current culture; see FormatTo for errors.
template <class... A>
std::string Format(const CultureInfo& culture, std::string_view format, const A&... args) {
    const std::array<FormatArg, sizeof...(A)> list{FormatArg(args)...};
    std::string out;
    FormatTo(out, culture, format, list);
    return out;
}
template <class... A>
std::string Format(std::string_view format, const A&... args) {
    return Format(CultureInfo::Current(), format, args...);
}

// Checked forms: nothing when the format cannot be applied.
template <class... A>
std::optional<std::string> TryFormat(const CultureInfo& culture, std::string_view format, const A&... args) {
    const std::array<FormatArg, sizeof...(A)> list{FormatArg(args)...};
    std::string out;
    if (!TryFormatTo(out, culture, format, list)) return std::nullopt;
    return out;
}
template <class... A>
std::optional<std::string> TryFormat(std::string_view format, const A&... args) {
    return TryFormat(CultureInfo::Current(), format, args...);
}

// One value in a format ("N2", "hh\\:mm", "yyyy-MM-dd"); empty is the value's default text.
// A format the value does not take gives the default text; TryToString reports it instead.
inline std::string ToString(const FormatArg& value, std::string_view format = {},
                            const CultureInfo& culture = CultureInfo::Current()) {
    std::string out;
    if (!value.AppendTo(out, format, culture)) value.AppendTo(out, {}, culture);
    return out;
}
inline std::optional<std::string> TryToString(const FormatArg& value, std::string_view format = {},
                                              const CultureInfo& culture = CultureInfo::Current()) {
    std::string out;
    if (!value.AppendTo(out, format, culture)) return std::nullopt;
    return out;
}

}  // namespace engine::text
