#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

namespace tolvanne {

// One rising text: its label, its visibility and its rectangle, which takes the label's width.
class FloatingText : public engine::Component {
public:
    // Editor fields.
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::Text> text;

    void SetText(const std::string& value);
    // The group's alpha; the text never catches input.
    void SetAlpha(float alpha);
    float GetWidth() const;
    const std::string& Text() const;
    float Alpha() const;

    void Awake() override;
    std::string typeName() const override { return "FloatingText"; }

private:
    engine::Ref<engine::RectTransform> rect_;
};

}  // namespace tolvanne
