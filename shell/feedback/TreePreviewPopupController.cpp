/*
 * Shows a row of item pictures up to a given level and hides it again after a delay. Show sets up
 * the whole row anew on each call and then starts the show animation; Hide starts the hide
 * animation and leaves the switch-off to a routine. Both go through deactivation_, the handle of
 * that routine, and popupAnimation, so the latest call replaces what an earlier one left running.
 */
#include "shell/feedback/TreePreviewPopupController.h"

#include <algorithm>

#include "board/model/GameplayConfigurableSettings.h"
#include "engine/render/Sprites.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "framework/presentation/animation/AnimationProxy.h"

namespace tolvanne {

void TreePreviewPopupController::SetAllItemsActive(bool active) {
    for (const auto& view : treePreviewItemViews)
        if (view) view->gameObject()->SetActive(active);
}

void TreePreviewPopupController::Show(int treeID, int showUpToAndIncludingLevel) {
    // A hide's pending switch-off must not close the popup shown now.
    if (deactivation_) StopRoutine(deactivation_);
    deactivation_ = {};
    if (engine::GameObject* parent = popupParent.get()) parent->SetActive(true);
    SetAllItemsActive(false);
    const int views = static_cast<int>(treePreviewItemViews.size());
    // Clamped to the views there are: with 5 views and level 7, last is 4 and i < 7 holds
    // throughout, so no item is highlighted.
    const int last = std::min(showUpToAndIncludingLevel, views - 1);
    shownItems_ = 0;
    for (int i = 0; i <= last; ++i) {
        TreePreviewItemView* view = treePreviewItemViews[static_cast<std::size_t>(i)].get();
        if (!view) continue;
        view->gameObject()->SetActive(true);
        engine::SpritePtr sprite =
            settings ? engine::Sprites::Get(settings->GetItemSprite(treeID, i)) : nullptr;
        view->Initialize(std::move(sprite), i < showUpToAndIncludingLevel);
        // With the default timing item 3 waits 2 + 0.2 * 3 = 2.6 seconds; a null view still takes
        // up its interval.
        view->PlayAppearAnimation(appearAnimationDelay + appearAnimationInterval * static_cast<float>(i));
        ++shownItems_;
    }
    // The row takes its new places in this frame.
    if (!treePreviewItemViews.empty() && treePreviewItemViews.front())
        if (engine::Transform* row = treePreviewItemViews.front()->transform()->parent())
            if (engine::RectTransform* rect = engine::RectTransform::From(row))
                engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    PlayPopupAnimation(showAnimationData);
}

void TreePreviewPopupController::Hide() {
    PlayPopupAnimation(hideAnimationData);
    if (deactivation_) StopRoutine(deactivation_);
    deactivation_ = StartRoutine(DeactivateAfterDelay());
}

void TreePreviewPopupController::PlayPopupAnimation(const AnimationData& data) {
    if (popupAnimation) popupAnimation->Stop();
    popupAnimation.reset();
    if (const AnimationProxy* animations = animationProxy.get()) popupAnimation = animations->Play(data);
}

engine::Routine TreePreviewPopupController::DeactivateAfterDelay() {
    co_await engine::Wait::Seconds(popupDisablingDelay);
    // Cleared first, so deactivationPending turns false and a later Show or Hide has no finished
    // routine to stop.
    deactivation_ = {};
    if (engine::GameObject* parent = popupParent.get()) parent->SetActive(false);
}

}  // namespace tolvanne
