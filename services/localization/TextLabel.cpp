/*
 * Answers the label interface from the engine text component on the same object. The component is
 * looked up on each call and not cached, so it may be added or removed at any time; without it,
 * getters return fixed defaults and setters do nothing.
 */
#include "services/localization/TextLabel.h"

#include "engine/core/GameObject.h"

namespace Palvorn::Localization {

engine::Text* TextLabel::TextComponent() const {
    return gameObject() ? gameObject()->GetComponent<engine::Text>() : nullptr;
}

void TextLabel::Awake() {
    // Sets the font on the component directly, so this default does not raise the font-changed
    // event.
    if (auto* text = TextComponent(); text && !text->font()) text->setFont(engine::Font::Default());
}

float TextLabel::LineSpacing() const {
    const auto* text = TextComponent();
    return text ? text->lineSpacing() : 1.f;
}

int TextLabel::FontSize() const {
    const auto* text = TextComponent();
    return text ? text->fontSize() : 14;
}

bool TextLabel::IsActive() const {
    return gameObject() && gameObject()->activeInHierarchy() && TextComponent();
}

bool TextLabel::SupportRichText() const {
    const auto* text = TextComponent();
    return text && text->supportRichText();
}

engine::FontPtr TextLabel::Font() const {
    const auto* text = TextComponent();
    return text ? text->font() : nullptr;
}

void TextLabel::SetFont(engine::FontPtr font) {
    auto* text = TextComponent();
    if (!text) return;
    text->setFont(std::move(font));
    // Raised after the change, so listeners already read the new font, and also when the same font
    // is set again.
    fontChanged_.Invoke(*this);
}

engine::FontStyle TextLabel::FontStyle() const {
    const auto* text = TextComponent();
    return text ? text->fontStyle() : engine::FontStyle::Normal;
}

void TextLabel::SetText(const std::string& value) {
    if (auto* text = TextComponent()) text->setText(value);
}

}  // namespace Palvorn::Localization
