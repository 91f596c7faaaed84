#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "framework/presentation/animation/AnimationData.h"
#include "framework/presentation/animation/AnimationRoutine.h"

namespace tolvanne {

class AnimationProxy;

// One slot of the tree preview's row: the item's picture, the arrow to the next item, and the
// highlighted look of the row's last item.
class TreePreviewItemView : public engine::Component {
public:
    engine::Ref<engine::Image> mainIcon;
    engine::Ref<engine::Image> slot;
    engine::Ref<engine::GameObject> arrow;
    engine::Color highlightedColor = engine::Color::white();
    engine::SpritePtr highlightedSlot;  // may be empty: the slot keeps its picture
    engine::Ref<AnimationProxy> animationProxy;
    AnimationData appearAnimationData;
    AnimationRoutinePtr appearAnimation;

    // Without the arrow the item is the row's last and takes the highlighted look; with it, the
    // slot's own look comes back (a row shown before may have highlighted this slot).
    void Initialize(engine::SpritePtr sprite, bool arrowOn);
    void PlayAppearAnimation(float delay);

    bool highlighted() const { return highlighted_; }
    void Awake() override;
    std::string typeName() const override { return "TreePreviewItemView"; }

private:
    void KeepNormalLook();
    bool normalLookKept_ = false;
    engine::SpritePtr normalSlot_;
    engine::Color normalColor_ = engine::Color::white();
    bool highlighted_ = false;
};

}  // namespace tolvanne
