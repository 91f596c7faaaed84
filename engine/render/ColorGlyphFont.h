#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// A colour bitmap font (CBDT/sbix strikes, as emoji fonts ship them) through FreeType. Such fonts
// come in fixed pixel sizes; callers scale the bitmaps themselves. Needs no display.
class ColorGlyphFont {
public:
    // One glyph in straight (not premultiplied) RGBA, rows top first, at the strike's size.
    struct Bitmap {
        int width = 0, height = 0;
        std::vector<Color32> pixels;
    };

    // Null (with the reason in error) when the file cannot be read as a colour font.
    static std::unique_ptr<ColorGlyphFont> Open(const std::string& path, std::string* error = nullptr);
    ~ColorGlyphFont();
    ColorGlyphFont(const ColorGlyphFont&) = delete;
    ColorGlyphFont& operator=(const ColorGlyphFont&) = delete;

    const std::string& path() const { return path_; }
    int strikeSize() const { return strikeSize_; }
    bool HasCharacter(char32_t c) const;
    // False when the font has no colour glyph for c.
    bool Render(char32_t c, Bitmap& out) const;

private:
    struct Handles;  // FreeType's library and face
    struct HandlesDeleter {
        void operator()(Handles* h) const;
    };
    explicit ColorGlyphFont(std::string path);

    std::string path_;
    std::unique_ptr<Handles, HandlesDeleter> handles_;
    int strikeSize_ = 0;
    mutable std::mutex mutex_;
};

}  // namespace engine
