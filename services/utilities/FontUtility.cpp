/*
 * Keeps one default font for the process and checks whether a font can draw a text. ValidateText
 * asks FontHasCharacter about each decoded character and falls back to DefaultFont at the first
 * one missing. A mutex guards the shared font.
 */
#include "services/utilities/FontUtility.h"

#include <unicode/utf8.h>

#include <mutex>

#include "services/logging/Log.h"

namespace Palvorn::Utilities {
namespace {

struct State {
    std::mutex mutex;
    engine::FontPtr font;
};

State& Fonts() {
    // Never deleted, so it outlives other static objects at exit.
    static State* s = new State();
    return *s;
}

}  // namespace

engine::FontPtr FontUtility::DefaultFont() {
    State& s = Fonts();
    std::lock_guard lock(s.mutex);
    // Loaded on first use, and again after SetDefaultFont was given null.
    if (!s.font) s.font = engine::Font::Default();
    return s.font;
}

void FontUtility::SetDefaultFont(engine::FontPtr font) {
    State& s = Fonts();
    std::lock_guard lock(s.mutex);
    s.font = std::move(font);
}

bool FontUtility::FontHasCharacter(const engine::Font* font, char32_t c) {
    switch (c) {
        case 0x0009:
        case 0x000A:
        case 0x000D:
        case 0x007F:
        case 0x00A0:
        case 0x2019:
            return true;
        default:
            return font && font->HasCharacter(c);
    }
}

engine::FontPtr FontUtility::ValidateText(const engine::FontPtr& sourceFont, std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        // U8_NEXT gives a negative value for malformed bytes but still advances i, so they are
        // skipped.
        if (c < 0 || c > 0xFFFF) continue;  // outside one UTF-16 unit
        if (FontHasCharacter(sourceFont.get(), static_cast<char32_t>(c))) continue;
        FilteredLogger::Log::WarningFormat("Unsupported character {0} ({1}) in text \"{2}\"",
                                           text.substr(start, static_cast<size_t>(i - start)), c, text);
        return DefaultFont();
    }
    return sourceFont;
}

}  // namespace Palvorn::Utilities
