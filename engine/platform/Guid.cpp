/*
 * Fills 16 bytes with random data, stamps two of them and prints them as hyphenated hex.
 */
#include "engine/platform/Guid.h"

#include <array>
#include <random>

#include "engine/platform/SecureRandom.h"

namespace engine {

std::string NewGuid() {
    std::array<unsigned char, 16> b{};
    if (!SecureRandomBytes(b.data(), b.size())) {
        std::random_device device;
        for (auto& x : b) x = static_cast<unsigned char>(device());
    }
    // Byte 6 keeps its low four bits and byte 8 its low six, so 0xFF becomes 0x4F and 0xBF.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += digits[b[i] >> 4];
        out += digits[b[i] & 15];
    }
    return out;
}

}  // namespace engine
