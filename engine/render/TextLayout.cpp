/*
 * Breaks UTF-8 text into lines and measures them with the font's own advances and kerning. Lines
 * decodes the text, splits it into paragraphs and, when wrapping, fills each line greedily,
 * calling LineWidth on every candidate. PreferredSize combines the widest line with BlockHeight,
 * so measuring follows the same breaks as the lines themselves.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

#include "engine/render/TtfFont.h"
#include "engine/text/LineBreak.h"
#include "engine/text/Utf8.h"

namespace engine {

float TextLayout::LineWidth(const Font& font, int size, std::u32string_view line) {
    float width = 0;
    char32_t prev = 0;
    const Font* prevFont = nullptr;
    for (char32_t c : line) {
        const Font& f = ResolveFont(font, c);
        // Kerning applies only between neighbours drawn from the same font; a pair split by a
        // fallback font has no shared table.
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
    // The bound is inclusive, so empty text yields one empty line and a text ending in a newline
    // yields a last empty line.
    while (start <= all.size()) {
        size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        std::u32string para = all.substr(start, end - start);
        std::erase(para, U'\r');
        const float paraWidth = LineWidth(font, size, para);
        if (!wrap) {
            lines.push_back({para, paraWidth});
        } else if (paraWidth <= maxWidth + 0.01f) {
            while (!para.empty() && para.back() == U' ') para.pop_back();
            lines.push_back({para, LineWidth(font, size, para)});
        } else {
            // Greedy over the break opportunities: a segment runs to the next one and keeps its
            // trailing spaces, which take no room at the end of a line.
            const auto breaks = text::LineBreakOpportunities(para);
            auto trimmed = [](std::u32string_view t) {
                while (!t.empty() && t.back() == U' ') t.remove_suffix(1);
                return t;
            };
            std::u32string current;
            size_t from = 0;
            // The extra round past the last break takes the tail of the paragraph. With every
            // character 10 wide and maxWidth 100, "aaa bbb ccc" measures 110: "aaa bbb" fits at
            // 70, adding "ccc" does not, so the lines are 70 and 30 wide.
            for (size_t b = 0; b <= breaks.size(); ++b) {
                const size_t to = b < breaks.size() ? breaks[b] : para.size();
                const std::u32string_view segment = std::u32string_view(para).substr(from, to - from);
                from = to;
                // An empty line takes its first segment unmeasured, which keeps an overlong word
                // whole.
                if (!current.empty()) {
                    const std::u32string candidate = current + std::u32string(trimmed(segment));
                    if (LineWidth(font, size, candidate) > maxWidth + 0.01f) {
                        const std::u32string_view done = trimmed(current);
                        lines.push_back({std::u32string(done), LineWidth(font, size, done)});
                        current.clear();
                    }
                }
                current += segment;
            }
            const std::u32string_view last = trimmed(current);
            lines.push_back({std::u32string(last), LineWidth(font, size, last)});
        }
        start = end + 1;
    }
    return lines;
}

float TextLayout::BlockHeight(const Font& font, int size, int lineCount, float lineSpacing) {
    if (lineCount <= 0) return 0;
    const float lh = font.LineHeight(size);
    // For a line height of 20, three lines at spacing 1.5 give 20 + 2 * 20 * 1.5 = 80.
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
