/*
 * Shortens amounts by choosing the unit from the length of the written number, or by a unit the
 * caller fixes.
 */
#include "framework/utilities/formatting/CurrencyFormatter.h"

#include <cstddef>

#include "engine/text/Format.h"
#include "engine/text/NumberFormat.h"

namespace tolvanne {

namespace {
// Characters, not bytes: some cultures write the minus sign as one multi-byte character.
std::size_t Characters(const std::string& s) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx, so only the first byte of each character
    // counts.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

std::string CurrencyFormatter::Format(std::int32_t amount) {
    std::string digits;
    engine::text::AppendNumber(digits, amount);
    const std::size_t length = Characters(digits);
    if (length < 4) return digits;
    // 999999 has six characters and stays in K; 1000000 has seven and becomes M.
    if (length <= 6) return engine::text::Format("{0}K", static_cast<float>(amount) / 1000.0f);
    return engine::text::Format("{0}M", static_cast<float>(amount) / 1000000.0f);
}

std::string CurrencyFormatter::FormatToThousands(std::int32_t amount) {
    // Whole division drops the rest: 1999 gives 1K here, while Format keeps the fraction.
    return engine::text::Format("{0}K", amount / 1000);
}

std::string CurrencyFormatter::FormatToMillions(std::int32_t amount) {
    return engine::text::Format("{0}M", amount / 1000000);
}

}  // namespace tolvanne
