/*
 * Builds the small strip that previews an item's tree on the board screen, together with the
 * tutorial that drives it. BoardPreview makes a root that stays active, puts a hidden popup with a
 * row of item views under it, and gives the controller the views and the animations. The
 * controller and all item views share one animation proxy on the root. The tutorial component gets
 * the controller and is returned to the caller. The board screen has to exist first, since it is
 * looked up by name.
 */
#include "game/scenes/TreePreviewBuild.h"

#include <memory>
#include <string>

#include "board/model/GameplayConfigurableSettings.h"
#include "engine/core/GameObject.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/Sprites.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "game/adapters/GameAssets.h"
#include "game/scenes/SceneBuild.h"
#include "game/scenes/TaskRowBuild.h"
#include "game/scenes/TopPanelBuild.h"
#include "shell/feedback/TreePreviewItemView.h"
#include "shell/feedback/TreePreviewPopupController.h"
#include "shell/feedback/TreePreviewTutorial.h"
#include "shell/tutorial/TutorialClientProxy.h"

namespace tolvanne {

namespace {

constexpr engine::Color kPanel{0.98f, 0.95f, 0.86f, 1};
constexpr engine::Color kInk{0.36f, 0.26f, 0.16f, 1};
constexpr engine::Color kHighlight{1, 0.84f, 0.36f, 1};

// A curve from 0 to 1 that starts with slope 2 and ends flat, which works out to 2t - t * t:
// halfway through the time it has reached 0.75. It is built once and shared by every scale
// animation, which is possible because it is const.
std::shared_ptr<const engine::AnimationCurve> EaseOut() {
    static const auto curve = std::make_shared<const engine::AnimationCurve>(
        engine::AnimationCurve{engine::Keyframe(0, 0, 2, 2), engine::Keyframe(1, 1, 0, 0)});
    return curve;
}

// Scales x and y alike and leaves z at 1. With the curve above, the popup's growth from 0.6 to 1
// stands at 0.9 after half its time.
AnimationUnit Scale(engine::Transform* target, float seconds, float from, float to) {
    AnimationUnit u;
    u.animationTarget = AnimationTarget::LocalScale;
    u.transformTarget = target;
    u.duration = seconds;
    u.fromVector3 = {from, from, 1};
    u.toVector3 = {to, to, 1};
    u.curve = EaseOut();
    return u;
}

AnimationUnit Fade(engine::CanvasGroup* target, float seconds, float from, float to) {
    AnimationUnit u;
    u.animationTarget = AnimationTarget::Alpha;
    u.canvasGroupTarget = target;
    u.duration = seconds;
    u.fromFloat = from;
    u.toFloat = to;
    return u;
}

// Puts all units into a single stage, so a scale and a fade given together are not queued one
// after the other.
AnimationData OneStage(std::vector<AnimationUnit> units) {
    AnimationStage stage;
    stage.units = std::move(units);
    AnimationData data;
    data.stages = {stage};
    return data;
}

// The index only names the object; the place in the row comes from the order in which the views
// are created.
TreePreviewItemView* ItemView(engine::GameObject* row, int index, AnimationProxy* animations) {
    auto* go = SceneBuild::Anchored(row, ("Item" + std::to_string(index)).c_str(), {0.5f, 0.5f},
                                    {TreePreviewBuild::kSlotSize, TreePreviewBuild::kSlotSize});
    auto* view = go->AddComponent<TreePreviewItemView>();
    auto* slot = SceneBuild::Panel(go, engine::Color::white());
    slot->setSprite(engine::Sprites::Get("Board/CellLight"));
    slot->setRaycastTarget(false);
    view->slot = slot;
    auto* icon =
        SceneBuild::Panel(SceneBuild::Node(go, "Icon", {0.1f, 0.1f}, {0.9f, 0.9f}), engine::Color::white());
    icon->setPreserveAspect(true);
    icon->setRaycastTarget(false);
    view->mainIcon = icon;
    // In the gap to the next slot.
    auto* arrow = SceneBuild::Anchored(go, "Arrow", {1, 0.5f}, {TreePreviewBuild::kSpacing, 80},
                                       {TreePreviewBuild::kSpacing / 2, 0});
    // The pivot is set to the middle so that the offset of half the spacing lands on the centre of
    // the gap, and the arrow, as wide as the spacing, fills it exactly.
    SceneBuild::RectOf(arrow)->setPivot({0.5f, 0.5f});
    auto* label = SceneBuild::Label(arrow, ">", 48, kInk, engine::TextAnchor::MiddleCenter);
    label->setFontStyle(engine::FontStyle::Bold);
    label->setRaycastTarget(false);
    view->arrow = arrow;
    view->highlightedColor = kHighlight;
    view->animationProxy = animations;
    // The animation scales the whole item, so slot, icon and arrow grow from nothing together.
    view->appearAnimationData = OneStage({Scale(go->transform(), 0.3f, 0, 1)});
    return view;
}

}  // namespace

TreePreviewTutorial* TreePreviewBuild::BoardPreview() {
    engine::GameObject* board = SceneBuild::FindObject("BoardScreen");
    // Stays active: it switches the popup off after the hide animation.
    auto* root = SceneBuild::Node(board, "TreePreview");
    // Its own forwarding component: a lookup by name can find the loading scene's controller,
    // which goes with that scene.
    auto* animations = root->AddComponent<AnimationProxy>();
    SceneBuild::OverlayCanvas(root, kSortingOrder);
    auto* controller = root->AddComponent<TreePreviewPopupController>();
    controller->settings = GameAssets::GameplaySettings();
    controller->animationProxy = animations;
    // The first item grows with the strip, so the strip never stands empty.
    controller->appearAnimationDelay = 0;

    // In the order row beside the first card, whose item the tree leads to: the tutorial shows it
    // while that card is the only one, and the card stays in sight.
    const float width = kItemViews * kSlotSize + (kItemViews - 1) * kSpacing + 2 * kPadding;
    // Measured from the board's upper right corner to the strip's centre. With a width of 600 and
    // a margin of 20, x is -320 and the right edge ends up 20 units from the side. Vertically it
    // is the middle of the order row, which begins below the top panel's 250 units.
    const engine::Vector2 centre{-kEdgeMargin - width / 2,
                                 -TopPanelBuild::kHeight - TaskRowBuild::kRowHeight / 2};
    auto* popup = SceneBuild::Anchored(root, "Popup", {1, 1}, {width, kSlotSize + 2 * kPadding}, centre);
    // The centre above counts on this pivot, and the scale animations grow and shrink the strip
    // around it.
    SceneBuild::RectOf(popup)->setPivot({0.5f, 0.5f});
    SceneBuild::Panel(popup, kPanel)->setRaycastTarget(false);
    auto* group = popup->AddComponent<engine::CanvasGroup>();
    // The strip lies over the board screen only to be looked at, so touches go through to what is
    // under it.
    group->setBlocksRaycasts(false);
    controller->popupParent = popup;
    // Showing and hiding each carry their own start values, so the strip can end hidden at 0.8 of
    // its size and still grow from 0.6 the next time.
    controller->showAnimationData =
        OneStage({Scale(popup->transform(), 0.25f, 0.6f, 1), Fade(group, 0.2f, 0, 1)});
    controller->hideAnimationData =
        OneStage({Scale(popup->transform(), 0.25f, 1, 0.8f), Fade(group, 0.25f, 1, 0)});

    auto* row = SceneBuild::Node(popup, "Row");
    auto* layout = row->AddComponent<engine::HorizontalLayoutGroup>();
    layout->setChildAlignment(engine::TextAnchor::MiddleCenter);
    layout->setSpacing(kSpacing);
    // The layout only places the items. If it sized or stretched them, the slots would lose their
    // fixed size and the gaps would no longer match the arrows.
    layout->setChildControlWidth(false);
    layout->setChildControlHeight(false);
    layout->setChildForceExpandWidth(false);
    layout->setChildForceExpandHeight(false);
    // Children are laid out in creation order, so the index in the controller's list is also the
    // position in the row from the left.
    for (int i = 0; i < kItemViews; ++i)
        controller->treePreviewItemViews.emplace_back(ItemView(row, i, animations));
    popup->SetActive(false);

    auto* tutorial = root->AddComponent<TreePreviewTutorial>();
    tutorial->treePreview = controller;
    root->AddComponent<TutorialClientProxy>()->id = kTutorialClientId;
    return tutorial;
}

}  // namespace tolvanne
