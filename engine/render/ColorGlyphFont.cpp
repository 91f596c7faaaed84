/*
 * Opens one colour font through FreeType, fixes a single pixel size for its whole life, and turns
 * characters into straight-alpha bitmaps. Open either returns a font whose face is loaded and
 * sized or nothing at all, so the other methods use the face without checking it. HasCharacter and
 * Render share that face under one mutex, because loading a glyph overwrites the face's only glyph
 * slot.
 */
#include "engine/render/ColorGlyphFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstddef>
#include <fstream>

namespace engine {

struct ColorGlyphFont::Handles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

// The face goes before the library: FT_Done_FreeType also destroys the faces it still owns, so the
// reverse order would release the face twice. Null members are skipped, which lets a half-finished
// Open clean up.
void ColorGlyphFont::HandlesDeleter::operator()(Handles* h) const {
    if (!h) return;
    if (h->face) FT_Done_Face(h->face);
    if (h->library) FT_Done_FreeType(h->library);
    delete h;
}

ColorGlyphFont::ColorGlyphFont(std::string path) : path_(std::move(path)), handles_(new Handles()) {}

ColorGlyphFont::~ColorGlyphFont() = default;

std::unique_ptr<ColorGlyphFont> ColorGlyphFont::Open(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<ColorGlyphFont> {
        if (error) *error = "cannot read colour font " + path + ": " + why;
        return nullptr;
    };
    if (!std::ifstream(path, std::ios::binary)) return fail("no such file");
    // From here each failed return destroys the font, and with it whatever handles were opened so
    // far.
    std::unique_ptr<ColorGlyphFont> font(new ColorGlyphFont(path));
    Handles& h = *font->handles_;
    if (FT_Init_FreeType(&h.library) != 0) {
        h.library = nullptr;
        return fail("FreeType could not start");
    }
    // FreeType maps the file and reads only the glyphs asked for: a colour emoji font is about
    // 10 MB, of which a screen needs a few pictures.
    if (FT_New_Face(h.library, path.c_str(), 0, &h.face) != 0) {
        h.face = nullptr;
        return fail("not a font file FreeType reads");
    }
    if (!FT_HAS_COLOR(h.face)) return fail("it has no colour glyphs");
    // Bitmap strikes: take the largest, so scaling only ever shrinks.
    if (h.face->num_fixed_sizes > 0) {
        // The strict comparison keeps the first of equal heights: 64, 128, 128 selects index 1.
        int best = 0;
        for (int i = 1; i < h.face->num_fixed_sizes; ++i)
            if (h.face->available_sizes[i].height > h.face->available_sizes[best].height) best = i;
        if (FT_Select_Size(h.face, best) != 0) return fail("its bitmap size cannot be selected");
        font->strikeSize_ = h.face->available_sizes[best].height;
    } else {
        constexpr int kOutlineSize = 128;
        if (FT_Set_Pixel_Sizes(h.face, 0, kOutlineSize) != 0) return fail("it cannot be sized");
        font->strikeSize_ = kOutlineSize;
    }
    return font;
}

bool ColorGlyphFont::HasCharacter(char32_t c) const {
    std::lock_guard lock(mutex_);
    return FT_Get_Char_Index(handles_->face, static_cast<FT_ULong>(c)) != 0;
}

bool ColorGlyphFont::Render(char32_t c, Bitmap& out) const {
    std::lock_guard lock(mutex_);
    FT_Face face = handles_->face;
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_COLOR | FT_LOAD_RENDER) != 0) return false;
    const FT_Bitmap& bm = face->glyph->bitmap;
    // A glyph that exists only in grey has another pixel mode and counts as missing; out is
    // untouched on each false return.
    if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || bm.width == 0 || bm.rows == 0) return false;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), Color32{0, 0, 0, 0});
    for (int y = 0; y < out.height; ++y) {
        // The pitch is the signed byte distance between rows and may include padding, so rows are
        // not assumed to be width * 4 apart.
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < out.width; ++x) {
            const unsigned char* p = row + x * 4;  // premultiplied B, G, R, A
            const unsigned a = p[3];
            // Transparent pixels were already filled in, and skipping them keeps the division
            // below from meeting zero.
            if (a == 0) continue;
            // Undoes the premultiplication with rounding: v = 64 at a = 128 gives (16320 + 64) /
            // 128 = 128. The cap covers a channel larger than its alpha.
            auto un = [a](unsigned v) {
                return static_cast<std::uint8_t>(std::min(255u, (v * 255u + a / 2) / a));
            };
            out.pixels[static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)] =
                Color32{un(p[2]), un(p[1]), un(p[0]), static_cast<std::uint8_t>(a)};
        }
    }
    return true;
}

}  // namespace engine
