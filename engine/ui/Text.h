#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// A text label. Measures itself through its font's metrics (falling back to the font's fallback
// fonts for missing characters), so layout is the same with or without a window.
class Text : public Graphic, public ILayoutElement {
public:
    Text() { color_ = Color{50 / 255.f, 50 / 255.f, 50 / 255.f, 1}; }

    const std::string& text() const { return text_; }
    void setText(std::string t);
    FontPtr font() const { return font_; }
    void setFont(FontPtr f);
    int fontSize() const { return fontSize_; }
    void setFontSize(int s);
    FontStyle fontStyle() const { return fontStyle_; }
    void setFontStyle(FontStyle s);
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor a);
    HorizontalWrapMode horizontalOverflow() const { return hOverflow_; }
    void setHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return vOverflow_; }
    void setVerticalOverflow(VerticalWrapMode m);
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float s);
    bool supportRichText() const { return richText_; }
    void setSupportRichText(bool on);
    bool resizeTextForBestFit() const { return bestFit_; }
    void setResizeTextForBestFit(bool on);
    int resizeTextMinSize() const { return bestMin_; }
    void setResizeTextMinSize(int s);
    int resizeTextMaxSize() const { return bestMax_; }
    void setResizeTextMaxSize(int s);

    // The size drawn: the font size, or the best fit for the rectangle.
    int drawnFontSize() const;

    float minWidth() const override { return 0; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1; }

    // Text measuring (tags removed when rich text is on).
    static float MeasureWidth(std::string_view utf8, const Font& font, int size);
    // Lines after breaking at newlines and, when width > 0, wrapping at spaces.
    static std::vector<std::string> BreakLines(std::string_view utf8, const Font& font, int size,
                                               float width);
    static std::string StripTags(std::string_view text);
    static float LinesHeight(const Font& font, int size, size_t lines, float lineSpacing);

    void Emit(const UiDrawItem& item, DrawList& out) const override;
    std::string typeName() const override { return "Text"; }

private:
    std::string Plain() const { return richText_ ? StripTags(text_) : text_; }
    bool Fits(int size, float width, float height) const;

    std::string text_;
    FontPtr font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode hOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode vOverflow_ = VerticalWrapMode::Truncate;
    float lineSpacing_ = 1;
    bool richText_ = true;
    bool bestFit_ = false;
    int bestMin_ = 10;
    int bestMax_ = 40;

    // Best fit is searched again only when what it depends on changed.
    struct FitKey {
        std::string text;
        int min = 0, max = 0;
        float width = -1, height = -1;
        bool wrap = true;
        const Font* font = nullptr;
        bool operator==(const FitKey&) const = default;
    };
    mutable FitKey fitKey_;
    mutable int fitSize_ = 0;
};

}  // namespace engine
