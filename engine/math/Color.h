/*
 * Holds colours as floats for arithmetic and as bytes for compact storage, with conversions
 * between the two and to and from hue, saturation and value. The float operators never clamp, so
 * sums and products may leave [0, 1]; Color32::From clamps when it goes to bytes. RGBToHSV drops
 * alpha, so a caller that needs it must carry it over, for example with withAlpha.
 */
#pragma once
#include <cstdint>

namespace engine {

// Linear RGBA colour, components in [0, 1] (values outside are kept, as the engine does).
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // Not pure (1, 1, 0): the green and blue parts equal 235/255 and 4/255.
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Scales alpha along with the colour; follow with withAlpha to keep the opacity.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color Lerp(Color x, Color y, float t) {
        // Only t is limited, so out-of-range end colours still give out-of-range results.
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }

    // Hue, saturation and value, each in [0, 1] (hue 0 and 1 are red).
    static void RGBToHSV(Color c, float& h, float& s, float& v);
    // Alpha is 1. Without hdr the components are kept within [0, 1].
    static Color HSVToRGB(float h, float s, float v, bool hdr = true);
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    constexpr float maxColorComponent() const { return r > g ? (r > b ? r : b) : (g > b ? g : b); }
};

// 8-bit RGBA colour.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr bool operator==(const Color32&) const = default;
    static Color32 From(Color c);
    Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
};

inline Color32 Color32::From(Color c) {
    auto q = [](float v) -> std::uint8_t {
        v = v < 0 ? 0 : (v > 1 ? 1 : v);
        // Adding 0.5 rounds to nearest: 0.5 gives 128, and 1 gives 255.5, cut to 255. The clamp
        // above is needed because converting a float beyond the byte's range is undefined. Bytes
        // survive a trip through ToColor and back.
        return static_cast<std::uint8_t>(v * 255.f + 0.5f);
    };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

inline void Color::RGBToHSV(Color c, float& h, float& s, float& v) {
    const float mx = c.maxColorComponent();
    const float mn = c.r < c.g ? (c.r < c.b ? c.r : c.b) : (c.g < c.b ? c.g : c.b);
    const float d = mx - mn;
    v = mx;
    s = mx > 0 ? d / mx : 0;
    // Greys have no hue; returning here also avoids dividing by zero below.
    if (d <= 0) {
        h = 0;
        return;
    }
    // Hue counts in sixths of the circle, offset by the largest component. Orange (1, 0.5, 0)
    // gives 0.5, so h is about 0.083. For (1, 0, 0.5) the quotient is -0.5, and adding 6 lifts it
    // to 5.5, about 0.917.
    float hue;
    if (mx == c.r)
        hue = (c.g - c.b) / d + (c.g < c.b ? 6.f : 0.f);
    else if (mx == c.g)
        hue = (c.b - c.r) / d + 2.f;
    else
        hue = (c.r - c.g) / d + 4.f;
    h = hue / 6.f;
}

inline Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    // Keeps the fraction only, so hue wraps: 1.25 becomes 0.25, and -0.25 becomes 0.75 after the
    // next line.
    h -= static_cast<float>(static_cast<int>(h));
    if (h < 0) h += 1.f;
    const float sector = h * 6.f;
    // A tiny negative hue can round up to exactly 1 and give sector 6; the modulo brings it back
    // to 0.
    const int i = static_cast<int>(sector) % 6;
    const float f = sector - static_cast<float>(static_cast<int>(sector));
    // p is the low component, q falls and t rises across the sector. For h = 0.25, s = v = 1,
    // sector 1 with f = 0.5 gives (0.5, 1, 0).
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    Color out;
    switch (i) {
        case 0:
            out = {v, t, p};
            break;
        case 1:
            out = {q, v, p};
            break;
        case 2:
            out = {p, v, t};
            break;
        case 3:
            out = {p, q, v};
            break;
        case 4:
            out = {t, p, v};
            break;
        default:
            out = {v, p, q};
            break;
    }
    if (!hdr) {
        auto c01 = [](float x) { return x < 0 ? 0.f : (x > 1 ? 1.f : x); };
        out = {c01(out.r), c01(out.g), c01(out.b), 1};
    }
    return out;
}

}  // namespace engine
