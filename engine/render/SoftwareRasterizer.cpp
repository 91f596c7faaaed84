#include "engine/render/SoftwareRasterizer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/platform/WorkerPool.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TtfFont.h"

namespace engine {
namespace {

constexpr float kDegPerRad = 57.29577951308232f;
constexpr int kMaxThreads = 8;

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

// x / 255 for 0 <= x < 65536, without a division (which the compiler left in the blend loops).
inline int Div255(int x) {
    return static_cast<int>((static_cast<unsigned>(x) * 32897u) >> 23);
}

inline void Blend(Color32& dst, int r, int g, int b, int a) {
    if (a <= 0) return;
    if (a >= 255) {
        dst = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 255};
        return;
    }
    const int ia = 255 - a;
    dst.r = static_cast<std::uint8_t>(Div255(r * a + dst.r * ia + 127));
    dst.g = static_cast<std::uint8_t>(Div255(g * a + dst.g * ia + 127));
    dst.b = static_cast<std::uint8_t>(Div255(b * a + dst.b * ia + 127));
    dst.a = static_cast<std::uint8_t>(a + Div255(dst.a * ia + 127));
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
                if (o == 0 || o == 2)
                    dx *= 2;
                else
                    dy *= 2;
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

std::atomic<bool> g_fastPaths{true};

// ---- Quads ------------------------------------------------------------------------------

// A quad placed on the target: origin and edges (after preserve aspect) and the affine map from
// a pixel centre to the quad's own coordinates (s along u, t along v, both 0..1 inside).
struct QuadFrame {
    Vector2 o, u, v;
    float dsdx = 0, dsdy = 0, dtdx = 0, dtdy = 0;
    float width = 0, height = 0;  // |u| and |v|
};

// The sprite's texture when there is something to sample, else null (a flat colour).
const Texture* SampledTexture(const DrawQuad& q) {
    const Sprite* sprite = q.sprite.get();
    if (!sprite || !sprite->texture || sprite->rect.width <= 0 || sprite->rect.height <= 0) return nullptr;
    return sprite->texture.get();
}

// Preserve aspect shrinks the quad to the sprite's proportions, centred on the longer side.
void FitAspect(const Sprite& sprite, Vector2& o, Vector2& u, Vector2& v) {
    const float aspect = sprite.rect.width / sprite.rect.height;
    const float w = u.magnitude(), h = v.magnitude();
    if (w <= 0 || h <= 0) return;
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

bool MakeQuadFrame(const DrawQuad& q, const Texture* tex, QuadFrame& f) {
    f.o = q.corners[0];
    f.u = q.corners[3] - q.corners[0];
    f.v = q.corners[1] - q.corners[0];
    if (tex && q.preserveAspect && (q.type == ImageType::Simple || q.type == ImageType::Filled))
        FitAspect(*q.sprite, f.o, f.u, f.v);
    const float det = f.u.x * f.v.y - f.u.y * f.v.x;
    if (std::fabs(det) < 1e-6f) return false;
    f.dsdx = f.v.y / det;
    f.dsdy = -f.v.x / det;
    f.dtdx = -f.u.y / det;
    f.dtdy = f.u.x / det;
    f.width = f.u.magnitude();
    f.height = f.v.magnitude();
    return true;
}

// The pixels the quad's bounding box touches, within the clip, the target and the band.
PixelBounds QuadBounds(const QuadFrame& f, const DrawQuad& q, const Texture& target,
                       const PixelBounds& band) {
    PixelBounds b = TargetBounds(target, q.clipped, q.clip);
    b.x0 = std::max(b.x0, band.x0);
    b.x1 = std::min(b.x1, band.x1);
    b.y0 = std::max(b.y0, band.y0);
    b.y1 = std::min(b.y1, band.y1);
    const Vector2 pts[4] = {f.o, f.o + f.u, f.o + f.v, f.o + f.u + f.v};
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
    return b;
}

// The pixels of one row whose centres lie inside the quad: offsets [i0, i1) from b.x0, with s
// and t at i0 (stepping by dsdx and dtdx to the right).
struct RowSpan {
    int i0 = 0, i1 = 0;
    float s = 0, t = 0;
};

bool SpanOfRow(const QuadFrame& f, const PixelBounds& b, int py, RowSpan& span) {
    constexpr float eps = 1e-6f;
    const float cy = static_cast<float>(py) + 0.5f - f.o.y;
    const float cx0 = static_cast<float>(b.x0) + 0.5f - f.o.x;
    const float s0 = cx0 * f.dsdx + cy * f.dsdy;
    const float t0 = cx0 * f.dtdx + cy * f.dtdy;
    // Narrowed by both coordinates, then trimmed pixel by pixel where rounding left doubt.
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
    narrow(s0, f.dsdx);
    narrow(t0, f.dtdx);
    if (hi < lo) return false;
    int i0 = std::max(0, static_cast<int>(std::floor(lo)) - 1);
    int i1 = std::min(b.x1 - b.x0, static_cast<int>(std::ceil(hi)) + 1);
    auto inside = [&](int i) {
        const float s = s0 + f.dsdx * static_cast<float>(i), t = t0 + f.dtdx * static_cast<float>(i);
        return s >= 0 && s < 1 && t >= 0 && t < 1;
    };
    while (i0 < i1 && !inside(i0)) ++i0;
    while (i1 > i0 && !inside(i1 - 1)) --i1;
    if (i0 >= i1) return false;
    span.i0 = i0;
    span.i1 = i1;
    span.s = s0 + f.dsdx * static_cast<float>(i0);
    span.t = t0 + f.dtdx * static_cast<float>(i0);
    return true;
}

Color32* TargetRow(Texture& target, int py, int x0) {
    return target.pixels().data() +
           static_cast<size_t>(target.height() - 1 - py) * static_cast<size_t>(target.width()) + x0;
}

// Sprite pixels for quad coordinates: stretched, 9-sliced (borders keep their size) or tiled.
struct SpriteSampler {
    const Color32* texels = nullptr;
    int texW = 0, texH = 0;
    int texX0 = 0, texY0 = 0, texX1 = 0, texY1 = 0;  // the sprite rect's texels, inclusive
    float rx = 0, ry = 0, rw = 0, rh = 0;
    float bl = 0, bb = 0, br = 0, bt = 0;
    float quadW = 0, quadH = 0, scale = 1;
    bool sliced = false, tiled = false;

    SpriteSampler(const DrawQuad& q, const Texture& tex, const QuadFrame& f) {
        const Sprite& sprite = *q.sprite;
        rx = sprite.rect.x, ry = sprite.rect.y, rw = sprite.rect.width, rh = sprite.rect.height;
        texX0 = std::clamp(static_cast<int>(std::floor(rx)), 0, tex.width() - 1);
        texY0 = std::clamp(static_cast<int>(std::floor(ry)), 0, tex.height() - 1);
        texX1 = std::clamp(static_cast<int>(std::ceil(rx + rw)) - 1, texX0, tex.width() - 1);
        texY1 = std::clamp(static_cast<int>(std::ceil(ry + rh)) - 1, texY0, tex.height() - 1);
        texW = tex.width();
        texH = tex.height();
        texels = tex.pixels().data();
        bl = sprite.border[0], bb = sprite.border[1], br = sprite.border[2], bt = sprite.border[3];
        sliced = q.type == ImageType::Sliced && (bl > 0 || bb > 0 || br > 0 || bt > 0);
        tiled = q.type == ImageType::Tiled;
        scale = q.borderScale > 0 ? q.borderScale : 1.f;
        quadW = f.width;
        quadH = f.height;
    }
    float MapX(float s) const {
        if (sliced) return SliceMap(s * quadW, quadW, rw, bl, br, scale);
        if (tiled) return std::fmod(s * quadW / scale, rw);
        return s * rw;
    }
    float MapY(float t) const {
        if (sliced) return SliceMap(t * quadH, quadH, rh, bb, bt, scale);
        if (tiled) return std::fmod(t * quadH / scale, rh);
        return t * rh;
    }
    int Column(float s) const { return std::clamp(static_cast<int>(rx + MapX(s)), texX0, texX1); }
    const Color32* Row(float t) const {
        const int ty = std::clamp(static_cast<int>(ry + MapY(t)), texY0, texY1);
        return texels + static_cast<size_t>(texH - 1 - ty) * static_cast<size_t>(texW);
    }
};

// The quad's colour applied to texels, as fixed point with 256 = 1 so a white tint leaves
// texels exact.
struct Tint {
    int r, g, b, a;
    bool greyscale;

    explicit Tint(const DrawQuad& q) : greyscale(q.greyscale) {
        auto fixed = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 256.f)); };
        r = fixed(q.color.r), g = fixed(q.color.g), b = fixed(q.color.b), a = fixed(q.color.a);
    }
    // Texels come out unchanged: opaque ones can be copied.
    bool identity() const { return !greyscale && r == 256 && g == 256 && b == 256 && a == 256; }

    void Apply(Color32& dst, Color32 c) const {
        if (c.a == 0) return;
        int cr = (c.r * r + 128) >> 8, cg = (c.g * g + 128) >> 8, cb = (c.b * b + 128) >> 8;
        const int ca = (c.a * a + 128) >> 8;
        if (greyscale) cr = cg = cb = (77 * cr + 150 * cg + 29 * cb + 128) >> 8;
        Blend(dst, cr, cg, cb, ca);
    }
};

static_assert(sizeof(Color32) == 4 && offsetof(Color32, r) == 0 && offsetof(Color32, a) == 3, "RGBA bytes");

// A run of pixels set to one colour, as whole words (the compiler stores Color32 byte by byte).
void FillRow(Color32* row, int n, Color32 c) {
    std::uint32_t word;
    std::memcpy(&word, &c, sizeof word);
    auto* bytes = reinterpret_cast<unsigned char*>(row);
    for (int i = 0; i < n; ++i) std::memcpy(bytes + static_cast<size_t>(i) * 4, &word, 4);
}

// Blend of one colour with 0 < a < 255 over a run of pixels: the same arithmetic as Blend, in a
// loop the compiler can vectorise.
void BlendRow(Color32* row, int n, int r, int g, int b, int a) {
    const int ia = 255 - a;
    const int ar = r * a + 127, ag = g * a + 127, ab = b * a + 127;
    auto* px = reinterpret_cast<unsigned char*>(row);
    for (int i = 0; i < n; ++i, px += 4) {
        px[0] = static_cast<unsigned char>(Div255(ar + px[0] * ia));
        px[1] = static_cast<unsigned char>(Div255(ag + px[1] * ia));
        px[2] = static_cast<unsigned char>(Div255(ab + px[2] * ia));
        px[3] = static_cast<unsigned char>(a + Div255(px[3] * ia + 127));
    }
}

void FillFlatRows(const DrawQuad& q, const QuadFrame& f, const PixelBounds& b, Texture& target, bool fast) {
    const FillTest fill{q.fillMethod, q.fillOrigin, q.fillAmount, q.fillClockwise};
    const bool testFill = q.type == ImageType::Filled && q.fillAmount < 1;
    const int l = ToByte(q.color.grayscale());
    const int r = q.greyscale ? l : ToByte(q.color.r), g = q.greyscale ? l : ToByte(q.color.g);
    const int bl = q.greyscale ? l : ToByte(q.color.b), a = ToByte(q.color.a);
    // An opaque colour replaces what is there: the row is one fill.
    const bool rowFill = fast && a >= 255 && !testFill;
    const bool rowBlend = fast && a > 0 && a < 255 && !testFill;
    const Color32 solid{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                        static_cast<std::uint8_t>(bl), 255};
    RowSpan span;
    for (int py = b.y0; py < b.y1; ++py) {
        if (!SpanOfRow(f, b, py, span)) continue;
        Color32* row = TargetRow(target, py, b.x0);
        if (rowFill) {
            FillRow(row + span.i0, span.i1 - span.i0, solid);
            continue;
        }
        if (rowBlend) {
            BlendRow(row + span.i0, span.i1 - span.i0, r, g, bl, a);
            continue;
        }
        float s = span.s, t = span.t;
        for (int i = span.i0; i < span.i1; ++i, s += f.dsdx, t += f.dtdx) {
            if (testFill && !fill.Visible(s, t)) continue;
            Blend(row[i], r, g, bl, a);
        }
    }
}

// Any sprite quad (rotated, filled): each pixel maps to its own texel.
void FillSpriteRows(const DrawQuad& q, const QuadFrame& f, const PixelBounds& b, const SpriteSampler& sampler,
                    Texture& target) {
    const FillTest fill{q.fillMethod, q.fillOrigin, q.fillAmount, q.fillClockwise};
    const bool testFill = q.type == ImageType::Filled && q.fillAmount < 1;
    const Tint tint(q);
    RowSpan span;
    for (int py = b.y0; py < b.y1; ++py) {
        if (!SpanOfRow(f, b, py, span)) continue;
        Color32* row = TargetRow(target, py, b.x0);
        // Unrotated quads keep one texture row per screen row.
        const bool rowConstant = std::fabs(f.dtdx) < 1e-6f;
        const Color32* trow = rowConstant ? sampler.Row(span.t) : nullptr;
        float s = span.s, t = span.t;
        for (int i = span.i0; i < span.i1; ++i, s += f.dsdx, t += f.dtdx) {
            if (testFill && !fill.Visible(s, t)) continue;
            const Color32* src = rowConstant ? trow : sampler.Row(t);
            tint.Apply(row[i], src[sampler.Column(s)]);
        }
    }
}

// An axis-aligned sprite quad without a fill cut: every row has the same span and the same s
// at each pixel, so the texel column of each pixel is worked out once for the quad.
void FillAlignedSpriteRows(const DrawQuad& q, const QuadFrame& f, const PixelBounds& b,
                           const SpriteSampler& sampler, Texture& target) {
    static thread_local std::vector<int> columns;
    const Tint tint(q);
    const bool copyOpaque = tint.identity();
    RowSpan span;
    int mappedI0 = -1, mappedI1 = -1;
    for (int py = b.y0; py < b.y1; ++py) {
        if (!SpanOfRow(f, b, py, span)) continue;
        if (span.i0 != mappedI0 || span.i1 != mappedI1) {
            columns.resize(static_cast<size_t>(span.i1 - span.i0));
            float s = span.s;
            for (int i = span.i0; i < span.i1; ++i, s += f.dsdx)
                columns[static_cast<size_t>(i - span.i0)] = sampler.Column(s);
            mappedI0 = span.i0;
            mappedI1 = span.i1;
        }
        Color32* row = TargetRow(target, py, b.x0) + span.i0;
        const Color32* trow = sampler.Row(span.t);
        const int n = span.i1 - span.i0;
        const int* col = columns.data();
        if (copyOpaque) {
            for (int i = 0; i < n; ++i) {
                const Color32 c = trow[col[i]];
                if (c.a == 255)
                    row[i] = c;
                else
                    tint.Apply(row[i], c);
            }
        } else {
            for (int i = 0; i < n; ++i) tint.Apply(row[i], trow[col[i]]);
        }
    }
}

void DrawQuadImpl(const DrawQuad& q, Texture& target, const PixelBounds& band, bool fast) {
    if (q.color.a <= 0) return;
    if (q.type == ImageType::Filled && q.fillAmount <= 0) return;
    const Texture* tex = SampledTexture(q);
    QuadFrame f;
    if (!MakeQuadFrame(q, tex, f)) return;
    const PixelBounds b = QuadBounds(f, q, target, band);
    if (b.empty()) return;
    if (!tex) {
        FillFlatRows(q, f, b, target, fast);
        return;
    }
    const SpriteSampler sampler(q, *tex, f);
    const bool testFill = q.type == ImageType::Filled && q.fillAmount < 1;
    if (fast && !testFill && f.dsdy == 0 && f.dtdx == 0)
        FillAlignedSpriteRows(q, f, b, sampler, target);
    else
        FillSpriteRows(q, f, b, sampler, target);
}

// An opaque flat quad over every pixel centre of the target, unclipped: it hides all before it.
bool CoversTarget(const DrawQuad& q, const Texture& target) {
    if (SampledTexture(q) || ToByte(q.color.a) < 255) return false;
    if (q.type == ImageType::Filled && q.fillAmount < 1) return false;
    const auto& c = q.corners;
    if (c[0].x != c[1].x || c[3].x != c[2].x || c[0].y != c[3].y || c[1].y != c[2].y) return false;
    const float x0 = std::min(c[0].x, c[3].x), x1 = std::max(c[0].x, c[3].x);
    const float y0 = std::min(c[0].y, c[1].y), y1 = std::max(c[0].y, c[1].y);
    const auto w = static_cast<float>(target.width()), h = static_cast<float>(target.height());
    if (x0 > 0 || y0 > 0 || x1 < w || y1 < h) return false;
    return !q.clipped || (q.clip.x <= 0 && q.clip.y <= 0 && q.clip.xMax() >= w && q.clip.yMax() >= h);
}

// ---- Text -------------------------------------------------------------------------------

// A text laid out: each glyph's bitmap at its pixel position, and the columns and rows it may
// draw in (its clip and, unless it overflows, its rect; the target and band cut further).
struct GlyphRun {
    struct Placed {
        const TtfFont::Glyph* glyph;
        int x;    // left column
        int top;  // y of the bitmap's top edge (rows are drawn at top-1, top-2, ...)
    };
    std::vector<Placed> glyphs;
    PixelBounds limit{std::numeric_limits<int>::min(), std::numeric_limits<int>::min(),
                      std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
    FontPtr font;  // keeps the glyphs (and the fallbacks') alive
};
using GlyphRunPtr = std::shared_ptr<const GlyphRun>;

GlyphRunPtr LayOutText(const DrawText& dt) {
    auto run = std::make_shared<GlyphRun>();
    if (dt.text.empty()) return run;
    run->font = dt.font ? dt.font : Font::Default();
    if (!run->font) return run;
    const Font& font = *run->font;
    const int size = std::max(1, dt.size);

    float minX = dt.corners[0].x, maxX = minX, minY = dt.corners[0].y, maxY = minY;
    for (const auto& c : dt.corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    const float rectW = maxX - minX, rectH = maxY - minY;
    auto lines = TextLayout::Lines(font, size, dt.text, rectW, dt.wrap);
    const float lineHeight = font.LineHeight(size);
    const float step = lineHeight * dt.lineSpacing;
    if (!dt.overflowVertical) {
        // Lines that do not fit whole are not drawn.
        size_t fit = 0;
        while (fit < lines.size() &&
               TextLayout::BlockHeight(font, size, static_cast<int>(fit + 1), dt.lineSpacing) <= rectH + 0.5f)
            ++fit;
        lines.resize(fit);
    }
    if (lines.empty()) return run;
    const float blockH = TextLayout::BlockHeight(font, size, static_cast<int>(lines.size()), dt.lineSpacing);

    const int a = static_cast<int>(dt.alignment);
    const int vAlign = a / 3;  // 0 upper, 1 middle, 2 lower
    const int hAlign = a % 3;  // 0 left, 1 centre, 2 right
    float top = maxY;
    if (vAlign == 1)
        top = minY + rectH * 0.5f + blockH * 0.5f;
    else if (vAlign == 2)
        top = minY + blockH;

    if (dt.clipped) {
        run->limit.x0 = static_cast<int>(std::ceil(dt.clip.x - 0.5f));
        run->limit.y0 = static_cast<int>(std::ceil(dt.clip.y - 0.5f));
        run->limit.x1 = static_cast<int>(std::ceil(dt.clip.xMax() - 0.5f));
        run->limit.y1 = static_cast<int>(std::ceil(dt.clip.yMax() - 0.5f));
    }
    if (!dt.overflowHorizontal) {
        run->limit.x0 = std::max(run->limit.x0, static_cast<int>(std::ceil(minX - 0.5f)));
        run->limit.x1 = std::min(run->limit.x1, static_cast<int>(std::ceil(maxX - 0.5f)));
    }

    for (size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        float x = minX;
        if (hAlign == 1)
            x = minX + (rectW - line.width) * 0.5f;
        else if (hAlign == 2)
            x = maxX - line.width;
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
            if (g->width > 0 && g->height > 0)
                run->glyphs.push_back({g, static_cast<int>(std::lround(pen)) + g->left, baseline + g->top});
            pen += g->advance;
        }
    }
    return run;
}

void BlitRun(const GlyphRun& run, const DrawText& dt, Texture& target, const PixelBounds& band) {
    if (dt.color.a <= 0 || run.glyphs.empty()) return;
    PixelBounds b{std::max({0, run.limit.x0, band.x0}), std::max({0, run.limit.y0, band.y0}),
                  std::min({target.width(), run.limit.x1, band.x1}),
                  std::min({target.height(), run.limit.y1, band.y1})};
    if (b.empty()) return;
    const int cr = ToByte(dt.color.r), cg = ToByte(dt.color.g), cb = ToByte(dt.color.b);
    const float ca = dt.color.a;
    for (const auto& p : run.glyphs) {
        const TtfFont::Glyph& g = *p.glyph;
        const int r0 = std::max(0, p.top - b.y1), r1 = std::min(g.height, p.top - b.y0);
        const int c0 = std::max(0, b.x0 - p.x), c1 = std::min(g.width, b.x1 - p.x);
        if (r0 >= r1 || c0 >= c1) continue;
        for (int r = r0; r < r1; ++r) {
            Color32* row = TargetRow(target, p.top - 1 - r, 0);
            const std::uint8_t* src = g.alpha.data() + static_cast<size_t>(r) * static_cast<size_t>(g.width);
            for (int col = c0; col < c1; ++col) {
                if (!src[col]) continue;
                Blend(row[p.x + col], cr, cg, cb, static_cast<int>(static_cast<float>(src[col]) * ca + 0.5f));
            }
        }
    }
}

// Layouts of the texts drawn lately, by everything that places their glyphs; a layout unused
// for a couple of frames is dropped.
class GlyphRunCache {
public:
    GlyphRunPtr Get(const DrawText& dt) {
        const Key key = KeyOf(dt);
        auto [it, added] = runs_.try_emplace(key);
        if (added) it->second.run = LayOutText(dt);
        it->second.lastUsed = frame_;
        return it->second.run;
    }
    void EndFrame() {
        std::erase_if(runs_, [&](const auto& e) { return e.second.lastUsed + 2 < frame_; });
        ++frame_;
    }

private:
    struct Key {
        std::string text;
        const Font* font;
        size_t fallbacks;  // the font's fallback list, which decides the glyphs too
        int size;
        std::array<float, 8> corners;
        std::array<float, 4> clip;
        float lineSpacing;
        int flags;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            size_t h = std::hash<std::string>{}(k.text);
            auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
            mix(std::hash<const void*>{}(k.font));
            mix(k.fallbacks);
            mix(static_cast<size_t>(k.size));
            for (float c : k.corners) mix(std::hash<float>{}(c));
            for (float c : k.clip) mix(std::hash<float>{}(c));
            mix(std::hash<float>{}(k.lineSpacing));
            mix(static_cast<size_t>(k.flags));
            return h;
        }
    };
    struct Entry {
        GlyphRunPtr run;
        std::uint64_t lastUsed = 0;
    };
    static size_t FallbacksOf(const Font* font) {
        size_t h = font ? font->fallbacks.size() : 0;
        if (font)
            for (const auto& fb : font->fallbacks)
                h ^= std::hash<const void*>{}(fb.get()) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        return h;
    }
    static Key KeyOf(const DrawText& dt) {
        const auto& c = dt.corners;
        const RectF clip = dt.clipped ? dt.clip : RectF{};
        const int flags = static_cast<int>(dt.alignment) | (dt.wrap ? 1 << 8 : 0) |
                          (dt.overflowHorizontal ? 1 << 9 : 0) | (dt.overflowVertical ? 1 << 10 : 0) |
                          (dt.clipped ? 1 << 11 : 0);
        // The font pointer stays valid while the entry lives: the run holds the font.
        return Key{dt.text,
                   dt.font ? dt.font.get() : nullptr,
                   FallbacksOf(dt.font.get()),
                   dt.size,
                   {c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y},
                   {clip.x, clip.y, clip.width, clip.height},
                   dt.lineSpacing,
                   flags};
    }
    std::unordered_map<Key, Entry, KeyHash> runs_;
    std::uint64_t frame_ = 0;
};

// ---- Frames -----------------------------------------------------------------------------

// One item of a frame, ready for the bands: a quad, or a text with its layout.
struct FrameItem {
    const DrawQuad* quad = nullptr;
    const DrawText* text = nullptr;
    GlyphRunPtr run;
    // A quad's corners' bounds (with the top-right corner the rasteriser derives): a band it misses
    // skips it without setting it up.
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

FrameItem QuadItem(const DrawQuad* q) {
    FrameItem item{q, nullptr, nullptr};
    const auto& c = q->corners;
    const Vector2 derived = c[1] + c[3] - c[0];
    item.minX = item.maxX = derived.x;
    item.minY = item.maxY = derived.y;
    for (const auto& p : c) {
        item.minX = std::min(item.minX, p.x), item.maxX = std::max(item.maxX, p.x);
        item.minY = std::min(item.minY, p.y), item.maxY = std::max(item.maxY, p.y);
    }
    return item;
}

bool Misses(const FrameItem& item, const PixelBounds& band) {
    // A pixel of margin: coverage is decided at pixel centres. NaN corners never miss.
    return item.maxX < static_cast<float>(band.x0) - 1 || item.minX > static_cast<float>(band.x1) + 1 ||
           item.maxY < static_cast<float>(band.y0) - 1 || item.minY > static_cast<float>(band.y1) + 1;
}

void DrawBand(const std::vector<FrameItem>& items, Texture& target, const Color32* background,
              const PixelBounds& band, bool fast) {
    if (background) {
        const auto w = static_cast<size_t>(target.width());
        auto& px = target.pixels();
        if (band.x0 == 0 && band.x1 == target.width()) {
            // Rows y0..y1 from the bottom are rows H-y1..H-y0 from the top.
            std::fill(
                px.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(target.height() - band.y1) * w),
                px.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(target.height() - band.y0) * w),
                *background);
        } else {
            for (int y = band.y0; y < band.y1; ++y) {
                Color32* row = TargetRow(target, y, band.x0);
                std::fill(row, row + (band.x1 - band.x0), *background);
            }
        }
    }
    for (const auto& item : items) {
        if (item.quad) {
            if (!Misses(item, band)) DrawQuadImpl(*item.quad, target, band, fast);
        } else {
            BlitRun(*item.run, *item.text, target, band);
        }
    }
}

// Bands share out the rows; each band draws every item in order, so the result is the same as
// one pass. The threads stay for the next frame. There are more bands than threads and whoever is
// free takes the next one, the calling thread too: on a busy machine a helper that starts late
// finds the bands taken and nothing waits for it.
class BandWorkers {
public:
    static BandWorkers& Instance() {
        static BandWorkers workers;
        return workers;
    }
    int threads() const { return threads_; }

    void Run(int height, const std::function<void(int, int)>& drawBand) {
        std::lock_guard lock(mutex_);
        auto job = std::make_shared<Job>();
        job->height = height;
        job->bands = std::min(height, threads_ * kBandsPerThread);
        job->drawBand = &drawBand;
        for (int i = 1; i < threads_; ++i) pool_->Enqueue([job] { job->Work(); });
        job->Work();
        // Every band has been taken; wait for the ones still being drawn.
        for (int done = job->done.load(); done < job->bands; done = job->done.load()) job->done.wait(done);
    }

private:
    static constexpr int kBandsPerThread = 4;
    struct Job {
        int height = 0, bands = 0;
        const std::function<void(int, int)>* drawBand = nullptr;  // valid while bands are left
        std::atomic<int> next{0}, done{0};

        void Work() {
            for (int i = next.fetch_add(1); i < bands; i = next.fetch_add(1)) {
                (*drawBand)(static_cast<int>(static_cast<long>(height) * i / bands),
                            static_cast<int>(static_cast<long>(height) * (i + 1) / bands));
                if (done.fetch_add(1) + 1 == bands) done.notify_all();
            }
        }
    };

    BandWorkers()
        : threads_(std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxThreads)),
          pool_(threads_ > 1 ? std::make_unique<WorkerPool>(static_cast<size_t>(threads_ - 1)) : nullptr) {}
    int threads_;
    std::unique_ptr<WorkerPool> pool_;
    std::mutex mutex_;
};

GlyphRunCache& Runs() {
    static GlyphRunCache cache;
    return cache;
}
std::mutex g_runsMutex;

// Draws the list into the regions of the target (the whole target when none are given), each
// cleared to the background first when one is given.
void DrawItems(const DrawList& list, Texture& target, const Color32* background,
               const std::vector<PixelBounds>* regions = nullptr) {
    const bool fast = g_fastPaths;
    const int h = target.height();
    if (target.width() <= 0 || h <= 0) return;
    // What an opaque full-screen quad covers is never seen: drawing starts at the last one.
    size_t first = 0;
    if (fast)
        for (size_t i = list.items.size(); i-- > 0;)
            if (const auto* q = std::get_if<DrawQuad>(&list.items[i]); q && CoversTarget(*q, target)) {
                first = i;
                background = nullptr;
                break;
            }
    std::unique_lock runsLock(g_runsMutex);
    std::vector<FrameItem> items;
    items.reserve(list.items.size() - first);
    for (size_t i = first; i < list.items.size(); ++i) {
        if (const auto* q = std::get_if<DrawQuad>(&list.items[i])) {
            items.push_back(QuadItem(q));
        } else {
            const auto& t = std::get<DrawText>(list.items[i]);
            if (t.text.empty() || t.color.a <= 0) continue;
            items.push_back({nullptr, &t, fast ? Runs().Get(t) : LayOutText(t)});
        }
    }
    if (fast) Runs().EndFrame();
    runsLock.unlock();

    const auto drawRegion = [&](PixelBounds region) {
        region.x0 = std::max(region.x0, 0), region.y0 = std::max(region.y0, 0);
        region.x1 = std::min(region.x1, target.width()), region.y1 = std::min(region.y1, h);
        if (region.empty()) return;
        const int rows = region.y1 - region.y0;
        const long pixels = static_cast<long>(region.x1 - region.x0) * rows;
        const std::function<void(int, int)> drawBand = [&](int y0, int y1) {
            DrawBand(items, target, background, {region.x0, region.y0 + y0, region.x1, region.y0 + y1}, fast);
        };
        if (pixels < 256 * 256 || BandWorkers::Instance().threads() == 1)
            drawBand(0, rows);
        else
            BandWorkers::Instance().Run(rows, drawBand);
    };
    if (!regions) {
        drawRegion({0, 0, target.width(), h});
        return;
    }
    for (const auto& region : *regions) drawRegion(region);
}

}  // namespace

void SoftwareRasterizer::SetFastPaths(bool on) {
    g_fastPaths = on;
}
bool SoftwareRasterizer::fastPaths() {
    return g_fastPaths;
}

void SoftwareRasterizer::FillQuad(const DrawQuad& quad, Texture& target) {
    DrawQuadImpl(quad, target, {0, 0, target.width(), target.height()}, g_fastPaths);
}

void SoftwareRasterizer::FillText(const DrawText& text, Texture& target) {
    BlitRun(*LayOutText(text), text, target, {0, 0, target.width(), target.height()});
}

void SoftwareRasterizer::Draw(const DrawList& list, Texture& target) {
    DrawItems(list, target, nullptr);
}

void SoftwareRasterizer::DrawFrame(const DrawList& list, Texture& target, Color32 background) {
    DrawItems(list, target, &background);
}

void SoftwareRasterizer::DrawFrameRegions(const DrawList& list, Texture& target, Color32 background,
                                          const std::vector<PixelRect>& regions) {
    std::vector<PixelBounds> bounds;
    bounds.reserve(regions.size());
    for (const auto& r : regions) bounds.push_back({r.x, r.y, r.x + r.width, r.y + r.height});
    DrawItems(list, target, &background, &bounds);
}

}  // namespace engine
