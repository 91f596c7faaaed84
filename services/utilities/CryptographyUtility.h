#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Palvorn::Utilities {

class CryptographyUtility {
public:
    // The MD5 digest as 32 lowercase hexadecimal digits; a text is digested as its UTF-8 bytes.
    static std::string MD5(std::string_view input);
    static std::string MD5(std::span<const std::uint8_t> data);
};

}  // namespace Palvorn::Utilities
