#include "engine/render/TextLayout.h"

#include <algorithm>

#include "engine/render/TtfFont.h"
#include "engine/text/Utf8.h"

namespace engine {

float TextLayout::LineWidth(const Font& font, int size, std::u32string_view line) {
    float width = 0;
    char32_t prev = 0;
    const Font* prevFont = nullptr;
    for (char32_t c : line) {
        const Font& f = ResolveFont(font, c);
        if (prev && prevFont == &f)
            if (const auto* ttf = dynamic_cast<const TtfFont*>(&f)) width += ttf->Kerning(prev, c, size);
        width += f.Advance(c, size);
        prev = c;
        prevFont = &f;
    }
    return width;
}

std::vector<TextLayout::Line> TextLayout::Lines(const Font& font, int size, std::string_view utf8,
                                                float maxWidth, bool wrap) {
    std::vector<Line> lines;
    const std::u32string all = utf8::Decode(utf8);
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        std::u32string para = all.substr(start, end - start);
        std::erase(para, U'\r');
        if (!wrap) {
            lines.push_back({para, LineWidth(font, size, para)});
        } else {
            const float space = ResolveFont(font, U' ').Advance(U' ', size);
            Line current;
            bool any = false;
            size_t w = 0;
            while (w <= para.size()) {
                size_t we = para.find(U' ', w);
                if (we == std::u32string::npos) we = para.size();
                const std::u32string word = para.substr(w, we - w);
                const float ww = LineWidth(font, size, word);
                if (!any) {
                    current = {word, ww};
                    any = true;
                } else if (current.width + space + ww <= maxWidth + 0.01f || word.empty()) {
                    current.text += U' ';
                    current.text += word;
                    current.width += space + ww;
                } else {
                    lines.push_back(std::move(current));
                    current = {word, ww};
                }
                w = we + 1;
            }
            // Trailing spaces take no room at the end of a line.
            while (!current.text.empty() && current.text.back() == U' ') {
                current.text.pop_back();
                current.width -= space;
            }
            current.width = std::max(0.f, current.width);
            lines.push_back(std::move(current));
        }
        start = end + 1;
    }
    return lines;
}

float TextLayout::BlockHeight(const Font& font, int size, int lineCount, float lineSpacing) {
    if (lineCount <= 0) return 0;
    const float lh = font.LineHeight(size);
    return lh + static_cast<float>(lineCount - 1) * lh * lineSpacing;
}

Vector2 TextLayout::PreferredSize(const Font& font, int size, std::string_view utf8, float maxWidth,
                                  bool wrap, float lineSpacing) {
    const auto lines = Lines(font, size, utf8, maxWidth, wrap);
    float w = 0;
    for (const auto& l : lines) w = std::max(w, l.width);
    return {w, BlockHeight(font, size, static_cast<int>(lines.size()), lineSpacing)};
}

}  // namespace engine
