#include "engine/render/TtfFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <utility>

#include "engine/text/Utf8.h"

namespace engine {
namespace {
constexpr int kMinSize = 1;
constexpr int kMaxSize = 512;
int ClampSize(int size) {
    return std::clamp(size, kMinSize, kMaxSize);
}

// 26.6 fixed point to whole pixels.
int Floor26(FT_Pos v) {
    return static_cast<int>((v & -64) / 64);
}
int Ceil26(FT_Pos v) {
    return static_cast<int>(((v + 63) & -64) / 64);
}

// The process's FreeType instance. Faces are opened and closed under its lock (FreeType asks
// that of a shared library); it lives to the end of the process, past every font.
struct FreeType {
    std::mutex mutex;
    FT_Library library = nullptr;
    std::string error;
};
FreeType& Library() {
    static FreeType* ft = [] {
        auto* f = new FreeType();
        if (const FT_Error e = FT_Init_FreeType(&f->library); e != 0) {
            f->library = nullptr;
            f->error = "FreeType could not start (error " + std::to_string(e) + ")";
        }
        return f;
    }();
    return *ft;
}
// Format and joiner characters (most of Unicode's default-ignorable code points; the Hangul
// fillers keep their box) draw no ink, even where the font would draw its box for a missing
// glyph; the soft hyphen shows only at a line break, and lines do not break there.
bool DefaultIgnorable(char32_t c) {
    static constexpr std::pair<char32_t, char32_t> kRanges[] = {
        {0x00AD, 0x00AD}, {0x034F, 0x034F},   {0x061C, 0x061C},   {0x17B4, 0x17B5},  {0x180B, 0x180E},
        {0x200B, 0x200F}, {0x202A, 0x202E},   {0x2060, 0x206F},   {0xFE00, 0xFE0F},  {0xFEFF, 0xFEFF},
        {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF}};
    for (const auto& [lo, hi] : kRanges)
        if (c >= lo && c <= hi) return true;
    return false;
}
}  // namespace

// A read-only map of the whole file: FreeType reads from it what the glyphs asked for need, so
// only those pages are ever loaded.
struct TtfFont::Mapping {
    const FT_Byte* data = nullptr;
    std::size_t size = 0;
    static std::shared_ptr<const Mapping> Open(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        struct stat st {};
        void* at = MAP_FAILED;
        if (::fstat(fd, &st) == 0 && st.st_size > 0)
            at = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (at == MAP_FAILED) return nullptr;
        auto m = std::make_shared<Mapping>();
        m->data = static_cast<const FT_Byte*>(at);
        m->size = static_cast<std::size_t>(st.st_size);
        return m;
    }
    ~Mapping() {
        if (data) ::munmap(const_cast<FT_Byte*>(data), size);
    }
};

struct TtfFont::Face {
    FT_Face face = nullptr;
    int ascent = 0, descent = 0, lineSkip = 0;  // pixels; descent is negative
    // Metrics by character (loading a glyph is the cost of measuring text); absent glyphs too.
    std::unordered_map<char32_t, std::pair<bool, Metrics>> metrics;
};

void TtfFont::FaceDeleter::operator()(Face* f) const {
    if (f->face) {
        std::lock_guard lock(Library().mutex);
        FT_Done_Face(f->face);
    }
    delete f;
}

TtfFont::TtfFont(std::string path, std::string name) : path_(std::move(path)), name_(std::move(name)) {}

TtfFont::~TtfFont() {
    glyphs_.clear();
    sizes_.clear();
}

std::shared_ptr<TtfFont> TtfFont::Open(const std::string& path, std::string name, std::string* error) {
    if (!std::ifstream(path, std::ios::binary)) {
        if (error) *error = "no font file " + path;
        return nullptr;
    }
    if (!Library().library) {
        if (error) *error = "font library unavailable: " + Library().error;
        return nullptr;
    }
    std::shared_ptr<TtfFont> font(new TtfFont(path, std::move(name)));
    std::lock_guard lock(font->mutex_);
    if (!font->At(16)) {
        if (error) *error = "cannot read font " + path + ": not a font file FreeType reads";
        return nullptr;
    }
    return font;
}

TtfFont::Face* TtfFont::At(int size) const {
    size = ClampSize(size);
    auto it = sizes_.find(size);
    if (it != sizes_.end()) return it->second.get();
    FacePtr f(new Face());
    {
        std::lock_guard lock(Library().mutex);
        // The file is mapped, not read: the fallback fonts of the CJK languages are megabytes, and
        // most runs draw none of their glyphs.
        if (!mapping_) mapping_ = Mapping::Open(path_);
        if (!mapping_ || FT_New_Memory_Face(Library().library, mapping_->data,
                                            static_cast<FT_Long>(mapping_->size), 0, &f->face) != 0) {
            f->face = nullptr;
            return nullptr;
        }
    }
    FT_Face face = f->face;
    // Pixels: size points at 72 dpi.
    if (!FT_IS_SCALABLE(face) || FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size) * 64, 0, 0) != 0)
        return nullptr;
    const FT_Fixed scale = face->size->metrics.y_scale;
    f->ascent = Ceil26(FT_MulFix(face->ascender, scale));
    f->descent = Ceil26(FT_MulFix(face->descender, scale));
    f->lineSkip = Ceil26(FT_MulFix(face->height, scale));
    Face* raw = f.get();
    sizes_.emplace(size, std::move(f));
    return raw;
}

bool TtfFont::GlyphMetrics(Face& face, char32_t c, Metrics& m) {
    if (auto it = face.metrics.find(c); it != face.metrics.end()) {
        m = it->second.second;
        return it->second.first;
    }
    const bool found = LoadGlyphMetrics(face, c, m);
    face.metrics.emplace(c, std::pair{found, m});
    return found;
}

bool TtfFont::LoadGlyphMetrics(Face& face, char32_t c, Metrics& m) {
    const FT_UInt index = FT_Get_Char_Index(face.face, static_cast<FT_ULong>(c));
    if (FT_Load_Glyph(face.face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) return false;
    const FT_Glyph_Metrics& gm = face.face->glyph->metrics;
    m.minx = Floor26(gm.horiBearingX);
    m.maxx = m.minx + Ceil26(gm.width);
    m.maxy = Floor26(gm.horiBearingY);
    m.miny = m.maxy - Ceil26(gm.height);
    m.advance = Ceil26(gm.horiAdvance);
    return true;
}

bool TtfFont::HasCharacter(char32_t c) const {
    if (c == U'\n' || c == U'\r' || c == U'\t') return true;
    std::lock_guard lock(mutex_);
    Face* f = At(16);
    return f && FT_Get_Char_Index(f->face, static_cast<FT_ULong>(c)) != 0;
}

float TtfFont::Advance(char32_t c, int size) const {
    std::lock_guard lock(mutex_);
    Face* f = At(size);
    if (!f) return 0;
    if (c == U'\t') c = U' ';
    Metrics m;
    return GlyphMetrics(*f, c, m) ? static_cast<float>(m.advance) : 0.f;
}

float TtfFont::GlyphHeight(char32_t c, int size) const {
    std::lock_guard lock(mutex_);
    Face* f = At(size);
    if (!f) return 0;
    Metrics m;
    return GlyphMetrics(*f, c, m) ? static_cast<float>(m.maxy - m.miny) : 0.f;
}

float TtfFont::LineHeight(int size) const {
    std::lock_guard lock(mutex_);
    Face* f = At(size);
    return f ? static_cast<float>(f->lineSkip) : 0.f;
}

float TtfFont::Ascent(int size) const {
    std::lock_guard lock(mutex_);
    Face* f = At(size);
    return f ? static_cast<float>(f->ascent) : 0.f;
}

float TtfFont::Descent(int size) const {
    std::lock_guard lock(mutex_);
    Face* f = At(size);
    return f ? static_cast<float>(-f->descent) : 0.f;
}

float TtfFont::Kerning(char32_t left, char32_t right, int size) const {
    std::lock_guard lock(mutex_);
    Face* f = At(size);
    if (!f || !FT_HAS_KERNING(f->face)) return 0;
    const FT_UInt l = FT_Get_Char_Index(f->face, static_cast<FT_ULong>(left));
    const FT_UInt r = FT_Get_Char_Index(f->face, static_cast<FT_ULong>(right));
    FT_Vector delta{};
    if (FT_Get_Kerning(f->face, l, r, FT_KERNING_DEFAULT, &delta) != 0) return 0;
    return static_cast<float>(delta.x >> 6);
}

Vector2 TtfFont::MeasureLine(std::string_view text, int size) const {
    float width = 0;
    char32_t prev = 0;
    const Font* prevFont = nullptr;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = utf8::Next(text, i);
        if (c == U'\n' || c == U'\r') continue;
        const Font& f = ResolveFont(*this, c);
        if (prev && prevFont == &f)
            if (const auto* ttf = dynamic_cast<const TtfFont*>(&f)) width += ttf->Kerning(prev, c, size);
        width += f.Advance(c, size);
        prev = c;
        prevFont = &f;
    }
    return {width, LineHeight(size)};
}

const TtfFont::Glyph* TtfFont::GetGlyph(char32_t c, int size) const {
    size = ClampSize(size);
    std::lock_guard lock(mutex_);
    const std::uint64_t key = (static_cast<std::uint64_t>(size) << 32) | static_cast<std::uint64_t>(c);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second.get();
    Face* f = At(size);
    if (!f) return nullptr;
    auto g = std::make_unique<Glyph>();
    Metrics m;
    // Loads the glyph into the face's slot, which rendering below reads.
    if (LoadGlyphMetrics(*f, c, m)) {
        g->advance = static_cast<float>(m.advance);
        FT_GlyphSlot slot = f->face->glyph;
        if (!DefaultIgnorable(c) && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 &&
            slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            // Keep only the rows and columns that have ink, placed from the pen and the baseline.
            const FT_Bitmap& bm = slot->bitmap;
            const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
            auto alphaAt = [&](int x, int y) {
                return bm.buffer[static_cast<std::ptrdiff_t>(y) * bm.pitch + x];
            };
            int x0 = w, x1 = -1, y0 = h, y1 = -1;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (alphaAt(x, y)) {
                        x0 = std::min(x0, x);
                        x1 = std::max(x1, x);
                        y0 = std::min(y0, y);
                        y1 = std::max(y1, y);
                    }
            if (x1 >= x0) {
                g->width = x1 - x0 + 1;
                g->height = y1 - y0 + 1;
                g->left = slot->bitmap_left + x0;
                // Glyphs whose box rises above the ascent sit lower by the excess, as the
                // glyphs drawn by earlier versions of the game did: text keeps its pixels.
                g->top = slot->bitmap_top - y0 - std::max(0, m.maxy - f->ascent);
                g->alpha.resize(static_cast<size_t>(g->width) * static_cast<size_t>(g->height));
                for (int y = 0; y < g->height; ++y)
                    for (int x = 0; x < g->width; ++x)
                        g->alpha[static_cast<size_t>(y) * static_cast<size_t>(g->width) +
                                 static_cast<size_t>(x)] = alphaAt(x0 + x, y0 + y);
            }
        }
    }
    const Glyph* raw = g.get();
    glyphs_.emplace(key, std::move(g));
    return raw;
}

const Font& ResolveFont(const Font& font, char32_t c) {
    if (font.HasCharacter(c)) return font;
    for (const auto& fb : font.fallbacks)
        if (fb && fb->HasCharacter(c)) return *fb;
    return font;
}

}  // namespace engine
