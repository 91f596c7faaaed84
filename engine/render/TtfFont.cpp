#include "engine/render/TtfFont.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/text/Utf8.h"

namespace engine {
namespace {
constexpr int kMinSize = 1;
constexpr int kMaxSize = 512;
int ClampSize(int size) { return std::clamp(size, kMinSize, kMaxSize); }
}  // namespace

TtfFont::Library::Library() : ok(TTF_Init() == 0) {}
TtfFont::Library::~Library() {
    // TTF_Init counts its callers; each font balances its own call.
    if (ok) TTF_Quit();
}

TtfFont::TtfFont(std::string path, std::string name, std::vector<unsigned char> data)
    : path_(std::move(path)), name_(std::move(name)), data_(std::move(data)) {}

TtfFont::~TtfFont() {
    glyphs_.clear();
    sizes_.clear();
}

std::shared_ptr<TtfFont> TtfFont::Open(const std::string& path, std::string name, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "no font file " + path;
        return nullptr;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::shared_ptr<TtfFont> font(new TtfFont(path, std::move(name), std::move(data)));
    if (!font->library_.ok) {
        if (error) *error = std::string("font library unavailable: ") + TTF_GetError();
        return nullptr;
    }
    std::lock_guard lock(font->mutex_);
    if (!font->At(16)) {
        if (error) *error = "cannot read font " + path + ": " + TTF_GetError();
        return nullptr;
    }
    return font;
}

TTF_Font* TtfFont::At(int size) const {
    size = ClampSize(size);
    auto it = sizes_.find(size);
    if (it != sizes_.end()) return it->second.get();
    SDL_RWops* rw = SDL_RWFromConstMem(data_.data(), static_cast<int>(data_.size()));
    if (!rw) return nullptr;
    sdl::TtfFontPtr f(TTF_OpenFontRW(rw, 1, size));
    if (!f) return nullptr;
    TTF_SetFontKerning(f.get(), 1);
    TTF_SetFontHinting(f.get(), TTF_HINTING_LIGHT);
    TTF_Font* raw = f.get();
    sizes_.emplace(size, std::move(f));
    return raw;
}

bool TtfFont::HasCharacter(char32_t c) const {
    if (c == U'\n' || c == U'\r' || c == U'\t') return true;
    std::lock_guard lock(mutex_);
    TTF_Font* f = At(16);
    return f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(c)) != 0;
}

float TtfFont::Advance(char32_t c, int size) const {
    std::lock_guard lock(mutex_);
    TTF_Font* f = At(size);
    if (!f) return 0;
    if (c == U'\t') c = U' ';
    int minx, maxx, miny, maxy, adv;
    if (TTF_GlyphMetrics32(f, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &adv) != 0) return 0;
    return static_cast<float>(adv);
}

float TtfFont::GlyphHeight(char32_t c, int size) const {
    std::lock_guard lock(mutex_);
    TTF_Font* f = At(size);
    if (!f) return 0;
    int minx, maxx, miny, maxy, adv;
    if (TTF_GlyphMetrics32(f, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &adv) != 0) return 0;
    return static_cast<float>(maxy - miny);
}

float TtfFont::LineHeight(int size) const {
    std::lock_guard lock(mutex_);
    TTF_Font* f = At(size);
    return f ? static_cast<float>(TTF_FontLineSkip(f)) : 0.f;
}

float TtfFont::Ascent(int size) const {
    std::lock_guard lock(mutex_);
    TTF_Font* f = At(size);
    return f ? static_cast<float>(TTF_FontAscent(f)) : 0.f;
}

float TtfFont::Descent(int size) const {
    std::lock_guard lock(mutex_);
    TTF_Font* f = At(size);
    return f ? static_cast<float>(-TTF_FontDescent(f)) : 0.f;
}

float TtfFont::Kerning(char32_t left, char32_t right, int size) const {
    std::lock_guard lock(mutex_);
    TTF_Font* f = At(size);
    if (!f) return 0;
    return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(f, static_cast<Uint32>(left), static_cast<Uint32>(right)));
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
    TTF_Font* f = At(size);
    if (!f) return nullptr;
    auto g = std::make_unique<Glyph>();
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (TTF_GlyphMetrics32(f, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &adv) == 0) {
        g->advance = static_cast<float>(adv);
        sdl::SurfacePtr s(TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255}));
        if (s && s->format->BytesPerPixel == 4) {
            // The surface starts at the pen (less a negative bearing) and at the ascent line;
            // keep only the rows and columns that have ink.
            const int originX = std::min(0, minx);
            const int ascent = TTF_FontAscent(f);
            int x0 = s->w, x1 = -1, y0 = s->h, y1 = -1;
            const Uint32 aMask = s->format->Amask;
            const int aShift = s->format->Ashift;
            auto alphaAt = [&](int x, int y) {
                const auto* row = reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(s->pixels) +
                                                                  static_cast<size_t>(y) * static_cast<size_t>(s->pitch));
                return static_cast<std::uint8_t>((row[x] & aMask) >> aShift);
            };
            for (int y = 0; y < s->h; ++y)
                for (int x = 0; x < s->w; ++x)
                    if (alphaAt(x, y)) {
                        x0 = std::min(x0, x);
                        x1 = std::max(x1, x);
                        y0 = std::min(y0, y);
                        y1 = std::max(y1, y);
                    }
            if (x1 >= x0) {
                g->width = x1 - x0 + 1;
                g->height = y1 - y0 + 1;
                g->left = originX + x0;
                g->top = ascent - y0;
                g->alpha.resize(static_cast<size_t>(g->width) * static_cast<size_t>(g->height));
                for (int y = 0; y < g->height; ++y)
                    for (int x = 0; x < g->width; ++x)
                        g->alpha[static_cast<size_t>(y) * static_cast<size_t>(g->width) + static_cast<size_t>(x)] =
                            alphaAt(x0 + x, y0 + y);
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
