#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"

namespace engine {

// A scalable font (TrueType through FreeType). Metrics are the same with or without a window,
// so layout is identical headless and on the desktop. Sizes are in pixels.
class Font {
public:
    // DejaVu Sans stands in for the engine's default font.
    static std::shared_ptr<Font> Default();
    // By name: a file under the content folder's Fonts/, or one of the system's DejaVu fonts.
    static std::shared_ptr<Font> Load(const std::string& name);
    // A font of its own (not the shared one of that name), for fallbacks of its own; null when
    // the font is not installed.
    static std::shared_ptr<Font> LoadSeparate(const std::string& name);

    virtual ~Font() = default;
    virtual const std::string& name() const = 0;
    virtual bool HasCharacter(char32_t c) const = 0;
    virtual float Advance(char32_t c, int size) const = 0;
    virtual float GlyphHeight(char32_t c, int size) const = 0;
    virtual float LineHeight(int size) const = 0;
    virtual float Ascent(int size) const = 0;
    // Width and height of one line of UTF-8 text.
    virtual Vector2 MeasureLine(std::string_view utf8, int size) const = 0;

    // The size whose metrics stand for the font's own (a scalable font has no single size).
    static constexpr int kOwnSize = 16;
    virtual int OwnSize() const { return kOwnSize; }
    // Renders and caches the glyphs a text needs at a size (each from the font that draws it),
    // so that drawing it later finds them ready.
    void PrepareGlyphs(std::string_view utf8, int size) const;

    // Tried in order for characters this font lacks.
    std::vector<std::shared_ptr<Font>> fallbacks;
};
using FontPtr = std::shared_ptr<Font>;

}  // namespace engine
