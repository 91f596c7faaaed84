/*
 * Measures a text label and turns it into a draw command. Markup is stripped first when rich text
 * is on, the renderer's line breaker then splits the plain text, and the glyph advances and line
 * heights of those lines give the preferred size. Best fit runs the same measurement at falling
 * font sizes until the lines fit the rectangle. Setters mark the graphic dirty after a real
 * change, and Emit converts the chosen size from canvas units to screen pixels.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/AssignIfChanged.h"
#include "engine/render/TextLayout.h"
#include "engine/text/Utf8.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
// Asks the main font first, then its fallbacks in list order, skipping null entries. When none has
// the character, the main font's own advance is used.
float GlyphAdvance(const Font& font, char32_t c, int size) {
    if (!font.HasCharacter(c))
        for (const auto& fb : font.fallbacks)
            if (fb && fb->HasCharacter(c)) return fb->Advance(c, size);
    return font.Advance(c, size);
}

bool IsTagName(std::string_view n) {
    static constexpr std::string_view names[] = {"b", "i", "color", "size", "material", "quad"};
    for (auto x : names)
        if (n == x) return true;
    return false;
}
}  // namespace

// Removes a bracketed part when its name, read after an optional slash and up to an equals sign,
// is in the known list. "<color=red>Hi</color> <3" becomes "Hi <3", since the last bracket is not
// closed.
std::string Text::StripTags(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    for (size_t i = 0; i < t.size();) {
        if (t[i] == '<') {
            const size_t close = t.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view inner = t.substr(i + 1, close - i - 1);
                if (!inner.empty() && inner.front() == '/') inner.remove_prefix(1);
                const std::string_view name = inner.substr(0, inner.find('='));
                if (IsTagName(name)) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Copying one byte and scanning on lets a real tag inside an unknown bracket still be
        // found: "x<y<b>" keeps "x<y" and drops "<b>".
        out.push_back(t[i++]);
    }
    return out;
}

float Text::MeasureWidth(std::string_view s, const Font& font, int size) {
    float w = 0;
    for (size_t i = 0; i < s.size();) w += GlyphAdvance(font, utf8::Next(s, i), size);
    return w;
}

std::vector<std::string> Text::BreakLines(std::string_view s, const Font& font, int size, float width) {
    // The renderer's own breaking, so sizes measured here match what is drawn.
    std::vector<std::string> lines;
    for (const auto& line : TextLayout::Lines(font, size, s, width, width > 0))
        lines.push_back(utf8::Encode(line.text));
    return lines;
}

float Text::LinesHeight(const Font& font, int size, size_t lines, float lineSpacing) {
    // Needed before the subtraction below, where lines is unsigned and 0 - 1 would wrap to a huge
    // count.
    if (lines == 0) return 0;
    const float lh = font.LineHeight(size);
    // Spacing scales the steps between lines but not the first line: 3 lines of height 20 at
    // spacing 1.5 take 20 + 2 * 20 * 1.5 = 80.
    return lh + static_cast<float>(lines - 1) * lh * lineSpacing;
}

void Text::setText(std::string t) {
    if (!AssignIfChanged(text_, std::move(t))) return;
    SetAllDirty();
}

void Text::setFont(FontPtr f) {
    if (!AssignIfChanged(font_, std::move(f))) return;
    SetAllDirty();
}

void Text::setFontSize(int s) {
    if (!AssignIfChanged(fontSize_, s)) return;
    SetAllDirty();
}

void Text::setFontStyle(FontStyle s) {
    if (!AssignIfChanged(fontStyle_, s)) return;
    SetAllDirty();
}

void Text::setAlignment(TextAnchor a) {
    // No measurement here reads the alignment, so marking the vertices is enough, unlike in the
    // other setters.
    if (!AssignIfChanged(alignment_, a)) return;
    SetVerticesDirty();
}

void Text::setHorizontalOverflow(HorizontalWrapMode m) {
    if (!AssignIfChanged(hOverflow_, m)) return;
    SetAllDirty();
}

void Text::setVerticalOverflow(VerticalWrapMode m) {
    if (!AssignIfChanged(vOverflow_, m)) return;
    SetAllDirty();
}

void Text::setLineSpacing(float s) {
    if (!AssignIfChanged(lineSpacing_, s)) return;
    SetAllDirty();
}

void Text::setSupportRichText(bool on) {
    if (!AssignIfChanged(richText_, on)) return;
    SetAllDirty();
}

void Text::setResizeTextForBestFit(bool on) {
    if (!AssignIfChanged(bestFit_, on)) return;
    SetAllDirty();
}

void Text::setResizeTextMinSize(int s) {
    if (!AssignIfChanged(bestMin_, s)) return;
    SetAllDirty();
}

void Text::setResizeTextMaxSize(int s) {
    if (!AssignIfChanged(bestMax_, s)) return;
    SetAllDirty();
}

// Breaks with width 0, which turns wrapping off, so the result is the widest line between
// newlines. It uses the set font size, not the best-fit one.
float Text::preferredWidth() const {
    if (!font_) return 0;
    float w = 0;
    for (const auto& line : BreakLines(Plain(), *font_, fontSize_, 0))
        w = std::max(w, MeasureWidth(line, *font_, fontSize_));
    return w;
}

// With wrapping on, the height depends on the current rectangle width, so the width must be
// settled before this is asked.
float Text::preferredHeight() const {
    if (!font_ || text_.empty()) return 0;
    const auto* rt = rectTransform();
    const float width = hOverflow_ == HorizontalWrapMode::Wrap && rt ? rt->rect().width : 0;
    const auto lines = BreakLines(Plain(), *font_, fontSize_, width > 0 ? width : 0);
    return LinesHeight(*font_, fontSize_, lines.size(), lineSpacing_);
}

// The caller must have checked that a font is set. Width is tested in overflow mode too, where the
// lines are not wrapped. The small tolerance keeps float rounding from rejecting an exact fit.
bool Text::Fits(int size, float width, float height) const {
    const bool wrap = hOverflow_ == HorizontalWrapMode::Wrap;
    const std::string plain = Plain();
    const auto lines = BreakLines(plain, *font_, size, wrap ? width : 0);
    if (LinesHeight(*font_, size, lines.size(), lineSpacing_) > height + 0.001f) return false;
    for (const auto& l : lines)
        if (MeasureWidth(l, *font_, size) > width + 0.001f) return false;
    return true;
}

int Text::drawnFontSize() const {
    if (!bestFit_ || !font_) return fontSize_;
    const auto* rt = rectTransform();
    const RectF r = rt ? rt->rect() : RectF{};
    FitKey key{text_,      bestMin_, bestMax_, r.width, r.height, hOverflow_ == HorizontalWrapMode::Wrap,
               font_.get()};
    if (key == fitKey_) return fitSize_;
    int size = bestMin_;
    // Going down from the maximum makes the first size that fits the largest one: with 10 to 40,
    // if 40 to 23 fail and 22 fits, the result is 22. When nothing fits, the minimum stands.
    for (int s = bestMax_; s >= bestMin_; --s)
        if (Fits(s, r.width, r.height)) {
            size = s;
            break;
        }
    fitKey_ = std::move(key);
    fitSize_ = size;
    return size;
}

void Text::Emit(const UiDrawItem& item, DrawList& out) const {
    if (text_.empty()) return;
    DrawText t;
    // The renderer draws plain runs: markup is measured out, so it is drawn out too.
    t.text = Plain();
    t.font = font_;
    // Sizes are in canvas units; the renderer draws screen pixels, so scale like the rect.
    int size = drawnFontSize();
    const auto* rt = rectTransform();
    const float localHeight = rt ? rt->rect().height : 0.f;
    if (localHeight > 0) {
        // Corners 0 and 1 are bottom-left and top-left, so their distance is the drawn height even
        // when rotated. A local height of 50 drawn 100 pixels high turns size 14 into 28, and the
        // lower limit of 1 keeps tiny text from rounding to 0.
        const float screenHeight = Vector2::Distance(item.corners[0], item.corners[1]);
        const float scale = screenHeight / localHeight;
        if (scale > 0) size = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
    }
    t.size = size;
    t.color = FinalColor(item.groupAlpha);
    t.corners = item.corners;
    t.alignment = alignment_;
    t.wrap = hOverflow_ == HorizontalWrapMode::Wrap;
    t.overflowHorizontal = hOverflow_ == HorizontalWrapMode::Overflow;
    t.overflowVertical = vOverflow_ == VerticalWrapMode::Overflow;
    t.lineSpacing = lineSpacing_;
    t.clipped = item.clipped;
    t.clip = item.clip;
    out.items.emplace_back(std::move(t));
}

}  // namespace engine
