#include "shell/feedback/TreePreviewItemView.h"

#include "framework/presentation/animation/AnimationProxy.h"

namespace tolvanne {

void TreePreviewItemView::Awake() {
    KeepNormalLook();
}

void TreePreviewItemView::KeepNormalLook() {
    if (normalLookKept_ || !slot) return;
    normalSlot_ = slot->sprite();
    normalColor_ = slot->color();
    normalLookKept_ = true;
}

void TreePreviewItemView::Initialize(engine::SpritePtr sprite, bool arrowOn) {
    KeepNormalLook();
    if (engine::Image* icon = mainIcon.get()) icon->setSprite(std::move(sprite));
    if (engine::GameObject* a = arrow.get()) a->SetActive(arrowOn);
    highlighted_ = !arrowOn;
    engine::Image* s = slot.get();
    if (!s) return;
    if (arrowOn) {
        s->setSprite(normalSlot_);
        s->setColor(normalColor_);
        return;
    }
    if (highlightedSlot) s->setSprite(highlightedSlot);
    s->setColor(highlightedColor);
}

void TreePreviewItemView::PlayAppearAnimation(float delay) {
    if (appearAnimation) appearAnimation->Stop();
    appearAnimation.reset();
    // The animation layer plays a copy, so the delay can be set on the record itself.
    appearAnimationData.startDelay = delay;
    if (const AnimationProxy* animations = animationProxy.get()) {
        // Out of sight until its turn comes: the row appears item by item.
        animations->ResetToAnimationStartValues(appearAnimationData);
        appearAnimation = animations->Play(appearAnimationData);
    }
}

}  // namespace tolvanne
