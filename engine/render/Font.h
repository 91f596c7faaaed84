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

    virtual ~Font() = default;
    virtual const std::string& name() const = 0;
    virtual bool HasCharacter(char32_t c) const = 0;
    virtual float Advance(char32_t c, int size) const = 0;
    virtual float GlyphHeight(char32_t c, int size) const = 0;
    virtual float LineHeight(int size) const = 0;
    virtual float Ascent(int size) const = 0;
    // Width and height of one line of UTF-8 text.
    virtual Vector2 MeasureLine(std::string_view utf8, int size) const = 0;

    // Tried in order for characters this font lacks.
    std::vector<std::shared_ptr<Font>> fallbacks;
};
using FontPtr = std::shared_ptr<Font>;

}  // namespace engine
