#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Font.h"

namespace engine {

// A TrueType font file through FreeType (light hinting, kerning from the font's kern table),
// with a face per pixel size opened on first use. Needs no display.
class TtfFont final : public Font {
public:
    // A coverage bitmap of one glyph, placed relative to the pen position on the baseline.
    struct Glyph {
        int width = 0, height = 0;
        int left = 0;  // pixels right of the pen
        int top = 0;   // pixels above the baseline of the bitmap's first row
        float advance = 0;
        std::vector<std::uint8_t> alpha;  // rows top first
    };

    // Null (with the reason in error) when the file cannot be read as a font.
    static std::shared_ptr<TtfFont> Open(const std::string& path, std::string name,
                                         std::string* error = nullptr);
    ~TtfFont() override;

    const std::string& name() const override { return name_; }
    const std::string& path() const { return path_; }
    bool HasCharacter(char32_t c) const override;
    float Advance(char32_t c, int size) const override;
    float GlyphHeight(char32_t c, int size) const override;
    float LineHeight(int size) const override;
    float Ascent(int size) const override;
    float Descent(int size) const;  // below the baseline, positive
    float Kerning(char32_t left, char32_t right, int size) const;
    Vector2 MeasureLine(std::string_view utf8, int size) const override;

    // Cached; null for characters the font cannot draw.
    const Glyph* GetGlyph(char32_t c, int size) const;

private:
    struct Face;  // one FreeType face at one pixel size
    struct FaceDeleter {
        void operator()(Face* f) const;
    };
    using FacePtr = std::unique_ptr<Face, FaceDeleter>;
    struct Metrics {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    };

    TtfFont(std::string path, std::string name);
    Face* At(int size) const;  // callers hold mutex_
    // False when the font has no glyph for c (or it cannot be loaded); callers hold mutex_.
    static bool GlyphMetrics(Face& face, char32_t c, Metrics& m);
    static bool LoadGlyphMetrics(Face& face, char32_t c, Metrics& m);  // uncached

    std::string path_;
    std::string name_;
    // The font file mapped once for every size's face (a face per size on the file would map it
    // again and count its pages once per size); it outlives the faces.
    struct Mapping;
    mutable std::shared_ptr<const Mapping> mapping_;
    mutable std::recursive_mutex mutex_;
    mutable std::unordered_map<int, FacePtr> sizes_;
    mutable std::unordered_map<std::uint64_t, std::unique_ptr<Glyph>> glyphs_;
};

// The font that draws c: font itself, else the first of its fallbacks that has it, else font.
const Font& ResolveFont(const Font& font, char32_t c);

}  // namespace engine
