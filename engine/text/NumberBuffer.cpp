#include "engine/text/NumberBuffer.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace engine::text {
namespace {

// Reads to_chars' scientific output ("d.ddde+XX") into the buffer.
void ReadScientific(const char* begin, const char* end, NumberBuffer& number) {
    int count = 0;
    const char* p = begin;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.') number.digits[count++] = *p;
    int exponent = 0;
    if (p < end) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    number.count = count;
    number.digits[count] = '\0';
    number.scale = exponent + 1;
    number.StripTrailingZeros();
}

// 25 correctly rounded digits of the exact binary value, then rounded half away from zero to
// the wanted count: exact ties (1000000000000005 at 15 digits) go away from zero, and a value
// like float's maximum (3.4028234664e38) rounds from its exact digits, not from its shortest
// round-trip text (3.4028235e38), which would round the wrong way.
bool ToNumber(double value, int digits, int precision, NumberBuffer& number) {
    number = NumberBuffer{};
    number.kind = NumberBuffer::Kind::Binary;
    number.precision = precision;
    if (!std::isfinite(value)) return false;
    number.negative = value < 0;
    const double magnitude = std::fabs(value);
    if (magnitude == 0) return true;
    char buf[64];
    if (digits == 15 && std::isnormal(magnitude)) {
        // Fast path: a normal double whose shortest round-trip text has at most 15 digits lies
        // within half an ulp (2^-53 relative) of it, closer than half a step of the 15-digit grid
        // (over 5e-16 relative), so that text is the exact rounding too.
        const auto shortest = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
        ReadScientific(buf, shortest.ptr, number);
        if (number.count <= digits) return true;
    }
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 24);
    ReadScientific(buf, r.ptr, number);
    number.Round(digits);
    return true;
}

// "0.<digits>e<scale>", the exponent clamped so from_chars sees a finite text.
template <class F>
F ToBinary(const NumberBuffer& number) {
    if (number.isZero()) return number.negative ? -F(0) : F(0);
    char buf[NumberBuffer::kCapacity + 24];
    char* p = buf;
    *p++ = '0';
    *p++ = '.';
    std::memcpy(p, number.digits, static_cast<std::size_t>(number.count));
    p += number.count;
    *p++ = 'e';
    const int scale = number.scale > 100000 ? 100000 : (number.scale < -100000 ? -100000 : number.scale);
    p = std::to_chars(p, buf + sizeof buf, scale).ptr;
    F value{};
    const auto r = std::from_chars(buf, p, value);
    if (r.ec == std::errc::result_out_of_range)
        value = number.scale > 0 ? std::numeric_limits<F>::infinity() : F(0);
    return number.negative ? -value : value;
}

}  // namespace

bool BinaryToNumber(double value, int digits, NumberBuffer& number) {
    return ToNumber(value, digits, digits > 15 ? 17 : 15, number);
}

bool BinaryToNumber(float value, int digits, NumberBuffer& number) {
    return ToNumber(value, digits, digits > 7 ? 9 : 7, number);
}

double NumberToDouble(const NumberBuffer& number) {
    return ToBinary<double>(number);
}

float NumberToFloat(const NumberBuffer& number) {
    return ToBinary<float>(number);
}

}  // namespace engine::text
