#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace tolvanne {

// The panel over one locked board area, until the locked areas' own view exists: it shows the
// level the area needs, switches to a tap-to-unlock look, and hides itself on the next frame.
class BlockedAreaView : public engine::Component, public engine::IPointerClickHandler {
public:
    using ClickHandler = std::function<void(BlockedAreaView*)>;

    engine::Ref<engine::Text> levelText;  // editor

    // Stores the area and the handler, places the panel and shows the level.
    void Initialize(std::int32_t targetLevel, engine::RectF area, engine::Vector3 worldPosition, float width,
                    float height, ClickHandler onAreaClicked);
    // The tap-to-unlock look: the "UI/TAP" text, drawn in front of its siblings.
    void SetUnlockedState();
    // Completes on the next frame.
    void PlayHideAnimation(std::function<void()> onAnimationCompleted);

    void OnPointerClick(engine::PointerEventData& e) override;

    std::int32_t TargetLevel() const { return targetLevel_; }
    engine::RectF Area() const { return area_; }
    bool IsUnlockedLook() const { return unlockedLook_; }
    bool IsHiding() const { return hiding_; }

    std::string typeName() const override { return "BlockedAreaView"; }

private:
    std::int32_t targetLevel_ = 0;
    engine::RectF area_;
    ClickHandler onAreaClicked_;
    bool unlockedLook_ = false;
    bool hiding_ = false;
};

}  // namespace tolvanne
