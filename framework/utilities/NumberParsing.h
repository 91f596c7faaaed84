#pragma once
#include <cstdint>
#include <string_view>

namespace tolvanne {

// Reads numbers the same way on every device, whatever the player's language: '.' is the
// decimal point, ',' groups thousands, leading and trailing white space and one leading sign
// are allowed. Data files and price texts are written in this form.
class NumberParsing {
public:
    // Decimal digits only; false outside the 32-bit range.
    static bool TryParseInt32(std::string_view text, std::int32_t& value);
    // Decimal with optional fraction, exponent and thousands commas, or Infinity/-Infinity/NaN;
    // magnitudes beyond the float range read as infinity.
    static bool TryParseSingle(std::string_view text, float& value);
};

}  // namespace tolvanne
