#pragma once
#include <cstdint>
#include <string>

namespace tolvanne {

// Short currency texts for the UI ("999", "1.5K", "12.34568M"), in the player's culture.
class CurrencyFormatter {
public:
    static std::string Format(std::int32_t amount);
    static std::string FormatToThousands(std::int32_t amount);
    static std::string FormatToMillions(std::int32_t amount);
};

}  // namespace tolvanne
