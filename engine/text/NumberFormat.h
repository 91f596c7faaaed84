#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/text/CultureInfo.h"
#include "engine/text/Decimal.h"

namespace engine::text {

// Appends the value in a standard numeric format (a letter C D E F G N P R X with an optional
// precision of up to two digits: "N2", "X8", "E2") or a custom one ("#,0.##", "00", "0.0;(0.0)").
// An empty format is "G". False, with `out` unchanged, for a format the type does not take:
// an unknown letter, D or X for floating point and decimals, R for integers and decimals.
//
// Digits and rounding, as the runtime does it:
// - double: first its exact binary value rounded half away from zero to 15 significant digits
//   (float: 7), the digits every format works on; each format then rounds those digits half
//   away from zero at its own position, so 1.005 (1.00499999999999989...) reads 1.00500000000000
//   and gives "1.01" with "F2", and 2.5 gives "3" with "F0". "G16".."G99" and "E15" and more
//   (float: "G8", "E7") work on 17 (float: 9) digits instead; "R" takes the 15 (7) digit form
//   when it reads back to the same value, else the 17 (9) digit form. A value that rounds to
//   zero, and a negative zero, print without a sign.
// - Decimal: its exact digits; "G" without precision keeps the scale's trailing zeros.
// - NaN and the infinities print the culture's symbols whatever the format.
bool AppendNumber(std::string& out, std::int32_t value, std::string_view format = {},
                  const CultureInfo& culture = CultureInfo::Current());
bool AppendNumber(std::string& out, std::int64_t value, std::string_view format = {},
                  const CultureInfo& culture = CultureInfo::Current());
bool AppendNumber(std::string& out, std::uint32_t value, std::string_view format = {},
                  const CultureInfo& culture = CultureInfo::Current());
bool AppendNumber(std::string& out, std::uint64_t value, std::string_view format = {},
                  const CultureInfo& culture = CultureInfo::Current());
bool AppendNumber(std::string& out, float value, std::string_view format = {},
                  const CultureInfo& culture = CultureInfo::Current());
bool AppendNumber(std::string& out, double value, std::string_view format = {},
                  const CultureInfo& culture = CultureInfo::Current());
bool AppendNumber(std::string& out, const Decimal& value, std::string_view format,
                  const CultureInfo& culture);

}  // namespace engine::text
