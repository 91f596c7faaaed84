#include "engine/render/SoftwareRasterizer.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/render/TextLayout.h"
#include "engine/render/TtfFont.h"

namespace engine {
namespace {

constexpr float kDegPerRad = 57.29577951308232f;
constexpr int kMaxBands = 8;

// Pixel bounds [x0, x1) x [y0, y1), y counted from the bottom row.
struct PixelBounds {
    int x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

PixelBounds TargetBounds(const Texture& t, bool clipped, const RectF& clip) {
    PixelBounds b{0, 0, t.width(), t.height()};
    if (clipped) {
        // A pixel is inside when its centre is.
        b.x0 = std::max(b.x0, static_cast<int>(std::ceil(clip.x - 0.5f)));
        b.y0 = std::max(b.y0, static_cast<int>(std::ceil(clip.y - 0.5f)));
        b.x1 = std::min(b.x1, static_cast<int>(std::ceil(clip.xMax() - 0.5f)));
        b.y1 = std::min(b.y1, static_cast<int>(std::ceil(clip.yMax() - 0.5f)));
    }
    return b;
}

inline std::uint8_t ToByte(float v) {
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    return static_cast<std::uint8_t>(v * 255.f + 0.5f);
}

inline void Blend(Color32& dst, int r, int g, int b, int a) {
    if (a <= 0) return;
    if (a >= 255) {
        dst = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 255};
        return;
    }
    const int ia = 255 - a;
    dst.r = static_cast<std::uint8_t>((r * a + dst.r * ia + 127) / 255);
    dst.g = static_cast<std::uint8_t>((g * a + dst.g * ia + 127) / 255);
    dst.b = static_cast<std::uint8_t>((b * a + dst.b * ia + 127) / 255);
    dst.a = static_cast<std::uint8_t>(a + (dst.a * ia + 127) / 255);
}

// Sprite-pixel coordinate along one axis for a screen offset x within a drawn length len.
// Borders keep their size (scale screen pixels per sprite pixel); the centre stretches. Borders
// that do not fit shrink together.
inline float SliceMap(float x, float len, float spriteLen, float b0, float b1, float scale) {
    float s0 = b0 * scale, s1 = b1 * scale;
    if (s0 + s1 > len && s0 + s1 > 0) {
        const float k = len / (s0 + s1);
        s0 *= k;
        s1 *= k;
        scale *= k;
    }
    if (x < s0) return x / scale;
    if (x >= len - s1) return spriteLen - (len - x) / scale;
    const float mid = len - s0 - s1;
    const float spriteMid = spriteLen - b0 - b1;
    return mid > 0 ? b0 + (x - s0) * spriteMid / mid : b0;
}

// Degrees in [0, 360).
inline float Wrap360(float d) {
    d = std::fmod(d, 360.f);
    return d < 0 ? d + 360.f : d;
}

struct FillTest {
    FillMethod method;
    int origin;
    float amount;
    bool clockwise;

    bool Visible(float s, float t) const {
        switch (method) {
            case FillMethod::Horizontal:
                return origin == 1 ? s >= 1 - amount : s <= amount;
            case FillMethod::Vertical:
                return origin == 1 ? t >= 1 - amount : t <= amount;
            case FillMethod::Radial90: {
                static constexpr float cx[4] = {0, 0, 1, 1}, cy[4] = {0, 1, 1, 0};
                static constexpr float low[4] = {0, 270, 180, 90};
                const int o = origin & 3;
                return Sweep(std::atan2(t - cy[o], s - cx[o]) * kDegPerRad, low[o], 90);
            }
            case FillMethod::Radial180: {
                static constexpr float cx[4] = {0.5f, 0, 0.5f, 1}, cy[4] = {0, 0.5f, 1, 0.5f};
                static constexpr float low[4] = {0, 270, 180, 90};
                const int o = origin & 3;
                float dx = s - cx[o], dy = t - cy[o];
                // Each half is filled as its own square, as the engine splits it.
                if (o == 0 || o == 2) dx *= 2;
                else dy *= 2;
                return Sweep(std::atan2(dy, dx) * kDegPerRad, low[o], 180);
            }
            case FillMethod::Radial360: {
                static constexpr float start[4] = {270, 0, 90, 180};
                const float a = std::atan2(t - 0.5f, s - 0.5f) * kDegPerRad;
                const float st = start[origin & 3];
                const float swept = clockwise ? Wrap360(st - a) : Wrap360(a - st);
                return swept <= amount * 360.f;
            }
        }
        return true;
    }

    // Directions [low, low + range] (degrees); clockwise fills start at the high end.
    bool Sweep(float angle, float low, float range) const {
        float rel = Wrap360(angle - low);
        // Rounding can put points on the edges just outside the range.
        if (rel > range) rel = rel > 180.f + range * 0.5f ? 0.f : range;
        return clockwise ? (range - rel) <= amount * range : rel <= amount * range;
    }
};

void DrawQuadImpl(const DrawQuad& q, Texture& target, int bandY0, int bandY1) {
    if (q.color.a <= 0) return;
    const bool filled = q.type == ImageType::Filled;
    if (filled && q.fillAmount <= 0) return;
    const Sprite* sprite = q.sprite.get();
    const Texture* tex = sprite && sprite->texture ? sprite->texture.get() : nullptr;
    if (sprite && (!tex || sprite->rect.width <= 0 || sprite->rect.height <= 0)) tex = nullptr;

    Vector2 o = q.corners[0];
    Vector2 u = q.corners[3] - q.corners[0];
    Vector2 v = q.corners[1] - q.corners[0];
    if (tex && q.preserveAspect && (q.type == ImageType::Simple || filled)) {
        const float aspect = sprite->rect.width / sprite->rect.height;
        const float w = u.magnitude(), h = v.magnitude();
        if (w > 0 && h > 0) {
            if (w / h > aspect) {
                const float f = h * aspect / w;
                o += u * ((1 - f) * 0.5f);
                u *= f;
            } else {
                const float f = w / aspect / h;
                o += v * ((1 - f) * 0.5f);
                v *= f;
            }
        }
    }
    const float det = u.x * v.y - u.y * v.x;
    if (std::fabs(det) < 1e-6f) return;

    PixelBounds b = TargetBounds(target, q.clipped, q.clip);
    b.y0 = std::max(b.y0, bandY0);
    b.y1 = std::min(b.y1, bandY1);
    {
        const Vector2 pts[4] = {o, o + u, o + v, o + u + v};
        float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
        for (const auto& p : pts) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        b.x0 = std::max(b.x0, static_cast<int>(std::floor(minX)));
        b.y0 = std::max(b.y0, static_cast<int>(std::floor(minY)));
        b.x1 = std::min(b.x1, static_cast<int>(std::ceil(maxX)));
        b.y1 = std::min(b.y1, static_cast<int>(std::ceil(maxY)));
    }
    if (b.empty()) return;

    // s and t (the quad's own coordinates) are affine in the pixel centre.
    const float dsdx = v.y / det, dsdy = -v.x / det;
    const float dtdx = -u.y / det, dtdy = u.x / det;
    const float quadW = u.magnitude(), quadH = v.magnitude();

    const FillTest fill{q.fillMethod, q.fillOrigin, q.fillAmount, q.fillClockwise};
    const bool testFill = filled && q.fillAmount < 1;

    const int flatR = ToByte(q.color.r), flatG = ToByte(q.color.g), flatB = ToByte(q.color.b), flatA = ToByte(q.color.a);
    const int flatL = ToByte(q.color.grayscale());
    // Tints as fixed point with 256 = 1, so a white tint leaves texels exact.
    auto fixed = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 256.f)); };
    const int tr = fixed(q.color.r), tg = fixed(q.color.g), tb = fixed(q.color.b), ta = fixed(q.color.a);
    int texX0 = 0, texY0 = 0, texX1 = 0, texY1 = 0, texW = 0, texH = 0;
    float rx = 0, ry = 0, rw = 0, rh = 0;
    float bl = 0, bb = 0, br = 0, bt = 0;
    if (tex) {
        rx = sprite->rect.x, ry = sprite->rect.y, rw = sprite->rect.width, rh = sprite->rect.height;
        texX0 = std::clamp(static_cast<int>(std::floor(rx)), 0, tex->width() - 1);
        texY0 = std::clamp(static_cast<int>(std::floor(ry)), 0, tex->height() - 1);
        texX1 = std::clamp(static_cast<int>(std::ceil(rx + rw)) - 1, texX0, tex->width() - 1);
        texY1 = std::clamp(static_cast<int>(std::ceil(ry + rh)) - 1, texY0, tex->height() - 1);
        texW = tex->width();
        texH = tex->height();
        bl = sprite->border[0], bb = sprite->border[1], br = sprite->border[2], bt = sprite->border[3];
    }
    const bool sliced = tex && q.type == ImageType::Sliced && (bl > 0 || bb > 0 || br > 0 || bt > 0);
    const bool tiled = tex && q.type == ImageType::Tiled;
    const Color32* texels = tex ? tex->pixels().data() : nullptr;
    const float scale = q.borderScale > 0 ? q.borderScale : 1.f;
    auto mapX = [&](float s) {
        if (sliced) return SliceMap(s * quadW, quadW, rw, bl, br, scale);
        if (tiled) return std::fmod(s * quadW / scale, rw);
        return s * rw;
    };
    auto mapY = [&](float t) {
        if (sliced) return SliceMap(t * quadH, quadH, rh, bb, bt, scale);
        if (tiled) return std::fmod(t * quadH / scale, rh);
        return t * rh;
    };
    auto texRow = [&](float t) {
        const int ty = std::clamp(static_cast<int>(ry + mapY(t)), texY0, texY1);
        return texels + static_cast<size_t>(texH - 1 - ty) * static_cast<size_t>(texW);
    };

    auto& dst = target.pixels();
    const int W = target.width(), H = target.height();
    const float eps = 1e-6f;
    for (int py = b.y0; py < b.y1; ++py) {
        const float cy = static_cast<float>(py) + 0.5f - o.y;
        const float cx0 = static_cast<float>(b.x0) + 0.5f - o.x;
        const float s0 = cx0 * dsdx + cy * dsdy;
        const float t0 = cx0 * dtdx + cy * dtdy;
        // The run of pixels whose centres have 0 <= s, t < 1, narrowed by both coordinates.
        float lo = 0, hi = static_cast<float>(b.x1 - b.x0);
        auto narrow = [&](float f0, float df) {
            if (std::fabs(df) < eps) {
                if (f0 < 0 || f0 >= 1) hi = -1;
                return;
            }
            float a = (0 - f0) / df, c = (1 - f0) / df;
            if (a > c) std::swap(a, c);
            lo = std::max(lo, a);
            hi = std::min(hi, c);
        };
        narrow(s0, dsdx);
        narrow(t0, dtdx);
        if (hi < lo) continue;
        int i0 = std::max(0, static_cast<int>(std::floor(lo)) - 1);
        int i1 = std::min(b.x1 - b.x0, static_cast<int>(std::ceil(hi)) + 1);
        auto inside = [&](int i) {
            const float s = s0 + dsdx * static_cast<float>(i), t = t0 + dtdx * static_cast<float>(i);
            return s >= 0 && s < 1 && t >= 0 && t < 1;
        };
        while (i0 < i1 && !inside(i0)) ++i0;
        while (i1 > i0 && !inside(i1 - 1)) --i1;
        if (i0 >= i1) continue;

        Color32* row = dst.data() + static_cast<size_t>(H - 1 - py) * static_cast<size_t>(W) + b.x0;
        float s = s0 + dsdx * static_cast<float>(i0);
        float t = t0 + dtdx * static_cast<float>(i0);
        if (!tex) {
            const int r = q.greyscale ? flatL : flatR, g = q.greyscale ? flatL : flatG, bl2 = q.greyscale ? flatL : flatB;
            for (int i = i0; i < i1; ++i, s += dsdx, t += dtdx) {
                if (testFill && !fill.Visible(s, t)) continue;
                Blend(row[i], r, g, bl2, flatA);
            }
            continue;
        }
        // Unrotated quads keep one texture row per screen row.
        const bool rowConstant = std::fabs(dtdx) < eps;
        const Color32* trow = rowConstant ? texRow(t) : nullptr;
        for (int i = i0; i < i1; ++i, s += dsdx, t += dtdx) {
            if (testFill && !fill.Visible(s, t)) continue;
            const Color32* src = rowConstant ? trow : texRow(t);
            const int tx = std::clamp(static_cast<int>(rx + mapX(s)), texX0, texX1);
            const Color32 c = src[tx];
            if (c.a == 0) continue;
            int r = (c.r * tr + 128) >> 8, g = (c.g * tg + 128) >> 8, bl2 = (c.b * tb + 128) >> 8;
            const int a = (c.a * ta + 128) >> 8;
            if (q.greyscale) r = g = bl2 = (77 * r + 150 * g + 29 * bl2 + 128) >> 8;
            Blend(row[i], r, g, bl2, a);
        }
    }
}

void DrawTextImpl(const DrawText& dt, Texture& target, int bandY0, int bandY1) {
    if (dt.text.empty() || dt.color.a <= 0) return;
    FontPtr fontHolder = dt.font ? dt.font : Font::Default();
    if (!fontHolder) return;
    const Font& font = *fontHolder;
    const int size = std::max(1, dt.size);

    float minX = dt.corners[0].x, maxX = minX, minY = dt.corners[0].y, maxY = minY;
    for (const auto& c : dt.corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    const float rectW = maxX - minX, rectH = maxY - minY;
    // Bands far from a text that stays in its rect skip its layout.
    const float margin = static_cast<float>(size);
    if (!dt.overflowVertical && (maxY + margin < static_cast<float>(bandY0) || minY - margin > static_cast<float>(bandY1)))
        return;

    auto lines = TextLayout::Lines(font, size, dt.text, rectW, dt.wrap);
    const float lineHeight = font.LineHeight(size);
    const float step = lineHeight * dt.lineSpacing;
    if (!dt.overflowVertical) {
        // Lines that do not fit whole are not drawn.
        size_t fit = 0;
        while (fit < lines.size() && TextLayout::BlockHeight(font, size, static_cast<int>(fit + 1), dt.lineSpacing) <= rectH + 0.5f)
            ++fit;
        lines.resize(fit);
    }
    if (lines.empty()) return;
    const float blockH = TextLayout::BlockHeight(font, size, static_cast<int>(lines.size()), dt.lineSpacing);

    const int a = static_cast<int>(dt.alignment);
    const int vAlign = a / 3;  // 0 upper, 1 middle, 2 lower
    const int hAlign = a % 3;  // 0 left, 1 centre, 2 right
    float top = maxY;
    if (vAlign == 1) top = minY + rectH * 0.5f + blockH * 0.5f;
    else if (vAlign == 2) top = minY + blockH;

    PixelBounds b = TargetBounds(target, dt.clipped, dt.clip);
    b.y0 = std::max(b.y0, bandY0);
    b.y1 = std::min(b.y1, bandY1);
    if (!dt.overflowHorizontal) {
        b.x0 = std::max(b.x0, static_cast<int>(std::ceil(minX - 0.5f)));
        b.x1 = std::min(b.x1, static_cast<int>(std::ceil(maxX - 0.5f)));
    }
    if (b.empty()) return;

    const int cr = ToByte(dt.color.r), cg = ToByte(dt.color.g), cb = ToByte(dt.color.b);
    const float ca = dt.color.a;
    auto& dst = target.pixels();
    const int W = target.width(), H = target.height();

    for (size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        float x = minX;
        if (hAlign == 1) x = minX + (rectW - line.width) * 0.5f;
        else if (hAlign == 2) x = maxX - line.width;
        const float lineTop = top - static_cast<float>(li) * step;
        const int baseline = static_cast<int>(std::lround(lineTop - font.Ascent(size)));
        float pen = std::round(x);
        char32_t prev = 0;
        const Font* prevFont = nullptr;
        for (char32_t c : line.text) {
            const Font& f = ResolveFont(font, c);
            const auto* ttf = dynamic_cast<const TtfFont*>(&f);
            if (prev && prevFont == &f && ttf) pen += ttf->Kerning(prev, c, size);
            prev = c;
            prevFont = &f;
            if (!ttf) {
                pen += f.Advance(c, size);
                continue;
            }
            const TtfFont::Glyph* g = ttf->GetGlyph(c, size);
            if (!g) continue;
            const int gx = static_cast<int>(std::lround(pen)) + g->left;
            const int gTop = baseline + g->top;  // y of the bitmap's top edge
            for (int r = 0; r < g->height; ++r) {
                const int py = gTop - 1 - r;
                if (py < b.y0 || py >= b.y1) continue;
                Color32* row = dst.data() + static_cast<size_t>(H - 1 - py) * static_cast<size_t>(W);
                const std::uint8_t* src = g->alpha.data() + static_cast<size_t>(r) * static_cast<size_t>(g->width);
                const int c0 = std::max(0, b.x0 - gx), c1 = std::min(g->width, b.x1 - gx);
                for (int col = c0; col < c1; ++col) {
                    if (!src[col]) continue;
                    Blend(row[gx + col], cr, cg, cb, static_cast<int>(static_cast<float>(src[col]) * ca + 0.5f));
                }
            }
            pen += g->advance;
        }
    }
}

void DrawRange(const DrawList& list, Texture& target, int y0, int y1) {
    for (const auto& item : list.items) {
        if (const auto* q = std::get_if<DrawQuad>(&item)) DrawQuadImpl(*q, target, y0, y1);
        else DrawTextImpl(std::get<DrawText>(item), target, y0, y1);
    }
}

}  // namespace

void SoftwareRasterizer::FillQuad(const DrawQuad& quad, Texture& target) { DrawQuadImpl(quad, target, 0, target.height()); }
void SoftwareRasterizer::FillText(const DrawText& text, Texture& target) { DrawTextImpl(text, target, 0, target.height()); }

void SoftwareRasterizer::Draw(const DrawList& list, Texture& target) {
    // Large frames are drawn in horizontal bands on several threads; each band draws the whole
    // list in order, so the result is the same as one pass.
    const int h = target.height();
    const long pixels = static_cast<long>(target.width()) * h;
    const int hw = static_cast<int>(std::thread::hardware_concurrency());
    const int bands = pixels < 256 * 256 ? 1 : std::clamp(hw, 1, kMaxBands);
    if (bands == 1) {
        DrawRange(list, target, 0, h);
        return;
    }
    // Declared before the workers, which use it until they are joined.
    auto bandStart = [&](int i) { return static_cast<int>(static_cast<long>(h) * i / bands); };
    std::vector<std::jthread> workers;
    workers.reserve(static_cast<size_t>(bands - 1));
    for (int i = 1; i < bands; ++i)
        workers.emplace_back([&, i] { DrawRange(list, target, bandStart(i), bandStart(i + 1)); });
    DrawRange(list, target, 0, bandStart(1));
}

}  // namespace engine
