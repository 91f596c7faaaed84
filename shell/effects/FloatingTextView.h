#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "shell/effects/FloatingTextPool.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace tolvanne {

class FloatingText;

// Shows texts from its pool at screen positions: each rises by twice `offset` while it fades in,
// holds about a second and fades out, then goes back to the pool. Texts near a screen edge are
// pushed inwards by `padding`.
class FloatingTextView : public engine::Component {
public:
    static constexpr float kDefaultPadding = 60;

    // Editor fields.
    engine::Ref<FloatingTextPool> floatingTextPool;
    engine::Vector3 offset;                       // half the rise, in canvas units (y is scaled to pixels)
    float animationTimeInSeconds = 0.5f;          // of the rise, and of the fade
    float padding = kDefaultPadding;              // the push away from a screen edge, in canvas units
    engine::Ref<engine::Transform> scaledCanvas;  // its local scale turns canvas units into pixels

    void ShowText(const std::string& text, engine::Vector3 position);
    // Stops every text's animation and returns every shown text to the pool.
    void HideAllTexts();

    // The texts on screen, oldest first.
    const std::vector<engine::Ref<FloatingText>>& activeTexts() const { return activeTexts_; }
    std::size_t runningAnimations() const { return activeAnimations_.size(); }

    void Awake() override;
    std::string typeName() const override { return "FloatingTextView"; }

private:
    engine::Routine Animate(engine::Ref<FloatingText> text, engine::Vector3 position, std::int32_t id);
    engine::Vector3 CanvasScale() const;
    void Finish(FloatingText* text, std::int32_t id);

    engine::Ref<engine::RectTransform> rect_;
    std::vector<engine::Ref<FloatingText>> activeTexts_;
    std::unordered_map<std::int32_t, engine::RoutineHandle> activeAnimations_;
};

}  // namespace tolvanne
