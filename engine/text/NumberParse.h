#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/text/CultureInfo.h"
#include "engine/text/Decimal.h"
#include "engine/text/NumberStyles.h"

namespace engine::text {

// Culture-aware number parses in the runtime's manner: the styles say what may surround and
// separate the digits (signs are the culture's, thousands separators only among the integer
// digits, a blank also matching a no-break-space separator). Nothing when the text is not one
// number of the style or the value does not fit the type. Defaults: Integer for the integer
// types, Float | AllowThousands for float and double, Number for Decimal. Floating point also
// reads the culture's NaN and infinity symbols (any letter case); overflow fails, underflow
// gives zero. An integer may carry a fraction of zeros only ("12.00" with AllowDecimalPoint).
std::optional<std::int32_t> TryParseInt32(std::string_view text,
                                          const CultureInfo& culture = CultureInfo::Current());
std::optional<std::int32_t> TryParseInt32(std::string_view text, NumberStyles styles,
                                          const CultureInfo& culture = CultureInfo::Current());
std::optional<std::int64_t> TryParseInt64(std::string_view text,
                                          const CultureInfo& culture = CultureInfo::Current());
std::optional<std::int64_t> TryParseInt64(std::string_view text, NumberStyles styles,
                                          const CultureInfo& culture = CultureInfo::Current());
std::optional<std::uint32_t> TryParseUInt32(std::string_view text,
                                            const CultureInfo& culture = CultureInfo::Current());
std::optional<std::uint32_t> TryParseUInt32(std::string_view text, NumberStyles styles,
                                            const CultureInfo& culture = CultureInfo::Current());
std::optional<std::uint64_t> TryParseUInt64(std::string_view text,
                                            const CultureInfo& culture = CultureInfo::Current());
std::optional<std::uint64_t> TryParseUInt64(std::string_view text, NumberStyles styles,
                                            const CultureInfo& culture = CultureInfo::Current());
std::optional<double> TryParseDouble(std::string_view text,
                                     const CultureInfo& culture = CultureInfo::Current());
std::optional<double> TryParseDouble(std::string_view text, NumberStyles styles,
                                     const CultureInfo& culture = CultureInfo::Current());
std::optional<float> TryParseFloat(std::string_view text,
                                   const CultureInfo& culture = CultureInfo::Current());
std::optional<float> TryParseFloat(std::string_view text, NumberStyles styles,
                                   const CultureInfo& culture = CultureInfo::Current());
// Keeps the written places ("1.50" has scale 2); more than 28 places round half away from zero.
std::optional<Decimal> TryParseDecimal(std::string_view text,
                                       const CultureInfo& culture = CultureInfo::Current());
std::optional<Decimal> TryParseDecimal(std::string_view text, NumberStyles styles,
                                       const CultureInfo& culture = CultureInfo::Current());

}  // namespace engine::text
