#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/presentation/animation/AnimationData.h"
#include "framework/presentation/animation/AnimationRoutine.h"
#include "shell/feedback/TreePreviewItemView.h"

namespace tolvanne {

class AnimationProxy;
class GameplayConfigurableSettings;

// The small popup the tutorial shows on the board: the first levels of one item tree in a row,
// arrows between them, the last highlighted, appearing one after another. It sits on an object
// that stays active; popupParent is what shows and hides.
class TreePreviewPopupController : public engine::Component {
public:
    std::vector<engine::Ref<TreePreviewItemView>> treePreviewItemViews;  // in row order
    engine::Ref<engine::GameObject> popupParent;
    engine::Ref<GameplayConfigurableSettings> settings;
    engine::Ref<AnimationProxy> animationProxy;
    AnimationData showAnimationData;
    AnimationData hideAnimationData;
    AnimationRoutinePtr popupAnimation;
    float popupDisablingDelay = 0.5f;
    float appearAnimationInterval = 0.2f;
    float appearAnimationDelay = 2;

    void Show(int treeID, int showUpToAndIncludingLevel);
    void Hide();
    void SetAllItemsActive(bool active);

    // The item views Show switched on (the row as the dump reads it).
    int shownItems() const { return shownItems_; }
    bool deactivationPending() const { return static_cast<bool>(deactivation_); }
    std::string typeName() const override { return "TreePreviewPopupController"; }

private:
    void PlayPopupAnimation(const AnimationData& data);
    engine::Routine DeactivateAfterDelay();
    engine::RoutineHandle deactivation_;
    int shownItems_ = 0;
};

}  // namespace tolvanne
