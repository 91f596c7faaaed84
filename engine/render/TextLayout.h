#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/render/Font.h"

namespace engine {

// Line breaking and measuring as the renderer draws text, so layout code can size boxes to it.
class TextLayout {
public:
    struct Line {
        std::u32string text;
        float width = 0;
    };

    // Paragraphs split at '\n'; with wrap, words that pass maxWidth start a new line (a word
    // wider than maxWidth stays whole on its own line).
    static std::vector<Line> Lines(const Font& font, int size, std::string_view utf8, float maxWidth,
                                   bool wrap);
    // Advances and kerning of one line, with the font's fallbacks for characters it lacks.
    static float LineWidth(const Font& font, int size, std::u32string_view line);
    // Height of n lines: the first at full line height, the others lineSpacing apart.
    static float BlockHeight(const Font& font, int size, int lineCount, float lineSpacing);
    // Widest line and block height for the text in a box maxWidth wide.
    static Vector2 PreferredSize(const Font& font, int size, std::string_view utf8, float maxWidth, bool wrap,
                                 float lineSpacing = 1);
};

}  // namespace engine
