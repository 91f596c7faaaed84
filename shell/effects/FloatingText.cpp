/*
 * Sets and reads the words, alpha and width of one text object. SetText sizes the rectangle cached
 * by Awake and GetWidth reads it back, so before Awake the words can be set but the rectangle is
 * not sized. Unset references are tolerated: setters skip them and getters give 0 or an empty
 * string.
 */
#include "shell/effects/FloatingText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace tolvanne {

namespace {
// Room on either side of the words.
constexpr float kSideMargin = 24;
}  // namespace

void FloatingText::Awake() {
    rect_ = engine::RectTransform::From(transform());
}

void FloatingText::SetText(const std::string& value) {
    engine::Text* label = text.get();
    if (!label) return;
    label->setText(value);
    // The height is kept; a label 100 wide gives a rectangle 148 wide.
    if (engine::RectTransform* rect = rect_.get())
        rect->setSizeDelta({label->preferredWidth() + 2 * kSideMargin, rect->sizeDelta().y});
}

void FloatingText::SetAlpha(float alpha) {
    if (engine::CanvasGroup* group = canvasGroup.get()) {
        group->setAlpha(alpha);
        group->setBlocksRaycasts(false);
    }
}

float FloatingText::GetWidth() const {
    const engine::RectTransform* rect = rect_.get();
    return rect ? rect->rect().width : 0.0f;
}

const std::string& FloatingText::Text() const {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::string none;
    const engine::Text* label = text.get();
    return label ? label->text() : none;
}

float FloatingText::Alpha() const {
    const engine::CanvasGroup* group = canvasGroup.get();
    return group ? group->alpha() : 0.0f;
}

}  // namespace tolvanne
