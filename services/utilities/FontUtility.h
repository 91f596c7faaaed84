#pragma once
#include <string_view>

#include "engine/render/Font.h"

namespace Palvorn::Utilities {

class FontUtility {
public:
    static constexpr const char* CjkFallbackFontName = "DroidSansFallbackFull";
    // DejaVu Sans drawing what it lacks with the CJK fallback font, until another is set.
    static engine::FontPtr DefaultFont();
    static void SetDefaultFont(engine::FontPtr font);

    // Tab, line feed, carriage return, U+007F, the no-break space and U+2019 pass without asking the font.
    static bool FontHasCharacter(const engine::Font* font, char32_t c);
    // The source font when it can draw every character of the text (characters beyond U+FFFF are
    // not checked); else a logged warning and the default font.
    static engine::FontPtr ValidateText(const engine::FontPtr& sourceFont, std::string_view text);
};

}  // namespace Palvorn::Utilities
