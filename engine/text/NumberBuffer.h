#pragma once
#include <cstdint>

namespace engine {

// Significant decimal digits of a number: value = 0.d1 d2 d3 ... x 10^scale, sign apart. The
// shared middle step of formatting and parsing.
struct NumberBuffer {
    enum class Kind : std::uint8_t { Integer, Binary, Decimal };
    static constexpr int kCapacity = 64;

    char digits[kCapacity + 1] = {};  // ASCII digits, no leading zero, NUL-terminated; empty = zero
    int count = 0;
    int scale = 0;
    bool negative = false;
    Kind kind = Kind::Integer;
    int precision = 0;  // significant digits the type holds; the default of "G"

    bool isZero() const { return count == 0; }

    // Keeps `pos` significant digits, a dropped part of one half or more rounding away from
    // zero, and strips trailing zeros. A result of zero loses its sign.
    void Round(int pos) {
        int i = 0;
        while (i < pos && i < count) ++i;
        if (i == pos && i < count && digits[i] >= '5') {
            while (i > 0 && digits[i - 1] == '9') --i;
            if (i > 0) {
                ++digits[i - 1];
            } else {
                ++scale;
                digits[0] = '1';
                i = 1;
            }
        } else {
            while (i > 0 && digits[i - 1] == '0') --i;
        }
        if (i == 0) {
            scale = 0;
            negative = false;
        }
        count = i;
        digits[i] = '\0';
    }

    void StripTrailingZeros() {
        while (count > 0 && digits[count - 1] == '0') --count;
        digits[count] = '\0';
        if (count == 0) scale = 0;
    }
};

namespace text {

// The display digits of a double: its exact value rounded half away from zero to `digits`
// significant digits (15, or 17 for the long forms), trailing zeros dropped. False for NaN and
// infinities. A negative zero reads as zero.
bool BinaryToNumber(double value, int digits, NumberBuffer& number);
// The same for a float with 7 (or 9) digits.
bool BinaryToNumber(float value, int digits, NumberBuffer& number);
// The double nearest to the digits (correctly rounded); overflow gives an infinity.
double NumberToDouble(const NumberBuffer& number);
float NumberToFloat(const NumberBuffer& number);

}  // namespace text
}  // namespace engine
