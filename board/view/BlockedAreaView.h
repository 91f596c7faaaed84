#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace tolvanne {

// The panel over one locked board area, until the locked areas' own view exists: a lock and the
// level the area needs, laid out to fit the area; then a tap-to-unlock look, and it hides itself
// on the next frame. Its text follows a change of language.
class BlockedAreaView : public engine::Component, public engine::IPointerClickHandler {
public:
    using ClickHandler = std::function<void(BlockedAreaView*)>;

    static constexpr const char* kLevelTerm = "UI/ITEM_LEVEL_VAR";
    static constexpr const char* kTapTerm = "UI/TAP";

    engine::Ref<engine::Text> levelText;   // editor
    engine::Ref<engine::Image> lockImage;  // editor; hidden in the tap-to-unlock look

    // Stores the area and the handler, places the panel over width x height from its top-left
    // corner and shows the lock and the level.
    void Initialize(std::int32_t targetLevel, engine::RectF area, engine::Vector3 worldPosition, float width,
                    float height, ClickHandler onAreaClicked);
    // The tap-to-unlock look: the tap text without the lock, drawn in front of its siblings.
    void SetUnlockedState();
    // Completes on the next frame.
    void PlayHideAnimation(std::function<void()> onAnimationCompleted);

    void OnPointerClick(engine::PointerEventData& e) override;

    std::int32_t TargetLevel() const { return targetLevel_; }
    engine::RectF Area() const { return area_; }
    bool IsUnlockedLook() const { return unlockedLook_; }
    bool IsHiding() const { return hiding_; }

    void Awake() override;
    void OnDestroy() override;
    std::string typeName() const override { return "BlockedAreaView"; }

private:
    // Lock beside the text in an area at least one and a half times as wide as high, above it otherwise.
    void Layout(float width, float height);
    void RefreshText();

    std::int32_t targetLevel_ = 0;
    engine::RectF area_;
    ClickHandler onAreaClicked_;
    bool unlockedLook_ = false;
    bool hiding_ = false;
    engine::ListenerToken languageListener_;
};

}  // namespace tolvanne
