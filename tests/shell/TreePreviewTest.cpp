// The tutorial's tree preview: the row Show builds (pictures, arrows, the highlighted last item and
// the staggered appearance), the views' limit, the hide's switch-off and the tutorial's two
// procedures with their delays, on the hand-driven clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/BoardTestSupport.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/presentation/animation/AnimationController.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "shell/feedback/TreePreviewItemView.h"
#include "shell/feedback/TreePreviewPopupController.h"
#include "shell/feedback/TreePreviewTutorial.h"

using namespace tolvanne;

namespace {

// The step is well below the 0.03 s margins that the tests leave around a delay.
constexpr double kDt = 0.01;
// One view fewer than the six levels of tree 1, so a full row still has a level after its last
// item.
constexpr int kViews = 5;
const engine::Color kHighlight{1, 0.8f, 0.2f, 1};
const engine::Color kNormal{0.5f, 0.5f, 0.5f, 1};

// A null parent makes a root object.
engine::GameObject* Rect(const std::string& name, engine::GameObject* parent) {
    auto* go = engine::GameObject::Create(name, parent ? parent->transform() : nullptr);
    go->AddComponent<engine::RectTransform>();
    return go;
}

// One stage with one unit that scales x and y alike over 0.3 s, which lets the tests follow the
// growth through x alone.
AnimationData Grow(engine::Transform* target, float from, float to) {
    AnimationUnit u;
    u.animationTarget = AnimationTarget::LocalScale;
    u.transformTarget = target;
    u.duration = 0.3f;
    u.fromVector3 = {from, from, 1};
    u.toVector3 = {to, to, 1};
    AnimationStage stage;
    stage.units = {u};
    AnimationData data;
    data.stages = {stage};
    return data;
}

// A preview of five views over tree 1 of six levels, with its tutorial on the same object.
class TreePreviewTest : public ::testing::Test {
protected:
    TreePreviewTest() {
        engine::Debug::SetEchoToStderr(false);
        // The objects are created and their references filled in within one batch, before the
        // first frame runs.
        e.BeginLifecycleBatch();
        auto* animationObject = engine::GameObject::Create("AnimationController");
        animationObject->AddComponent<AnimationController>();
        auto* animations = animationObject->AddComponent<AnimationProxy>();
        settings = e.CreateAsset<GameplayConfigurableSettings>("GameplayConfigurableSettings");
        // The list index serves as the tree id, so a one-item tree 0 has to come before the
        // six-level tree 1.
        settings->itemTrees = {
            boardtest::Tree(0, {boardtest::Item(0, 0)}),
            boardtest::Tree(1, {boardtest::Item(1, 0), boardtest::Item(1, 1), boardtest::Item(1, 2),
                                boardtest::Item(1, 3), boardtest::Item(1, 4), boardtest::Item(1, 5)})};
        auto* root = Rect("TreePreview", nullptr);
        preview = root->AddComponent<TreePreviewPopupController>();
        preview->settings = settings;
        preview->animationProxy = animations;
        popup = Rect("Popup", root);
        preview->popupParent = popup;
        preview->showAnimationData = Grow(popup->transform(), 0.5f, 1);
        preview->hideAnimationData = Grow(popup->transform(), 1, 0.5f);
        auto* row = Rect("Row", popup);
        for (int i = 0; i < kViews; ++i) {
            auto* go = Rect("Item" + std::to_string(i), row);
            auto* view = go->AddComponent<TreePreviewItemView>();
            auto* slot = go->AddComponent<engine::Image>();
            slot->setSprite(engine::Sprites::Get("slot"));
            // The normal look a view has to return to once it is no longer the highlighted last
            // item.
            slot->setColor(kNormal);
            view->slot = slot;
            view->mainIcon = Rect("Icon", go)->AddComponent<engine::Image>();
            view->arrow = Rect("Arrow", go);
            view->highlightedColor = kHighlight;
            view->highlightedSlot = engine::Sprites::Get("slot_highlighted");
            view->animationProxy = animations;
            // Growth starts at scale 0, so a scale of exactly 0 tells that an item's turn has not
            // come.
            view->appearAnimationData = Grow(go->transform(), 0, 1);
            views.push_back(view);
            // The fixture and the controller hold the views in the same order, so views[i] is the
            // i-th place in the row.
            preview->treePreviewItemViews.emplace_back(view);
        }
        // Off from the start, so that Shown() can only turn true through a show.
        popup->SetActive(false);
        tutorial = root->AddComponent<TreePreviewTutorial>();
        tutorial->treePreview = preview;
        e.EndLifecycleBatch();
        e.RunFrame(kDt);
    }

    void Run(double seconds) { e.RunFor(seconds, kDt); }
    // Looks at each view's own switch and keeps the row order.
    std::vector<TreePreviewItemView*> Active() const {
        std::vector<TreePreviewItemView*> out;
        for (auto* v : views)
            if (v->gameObject()->activeSelf()) out.push_back(v);
        return out;
    }
    float Scale(int i) const { return views[static_cast<std::size_t>(i)]->transform()->localScale().x; }
    bool Shown() const { return popup->activeSelf(); }

    engine::Engine e;
    GameplayConfigurableSettings* settings = nullptr;
    TreePreviewPopupController* preview = nullptr;
    TreePreviewTutorial* tutorial = nullptr;
    engine::GameObject* popup = nullptr;
    std::vector<TreePreviewItemView*> views;
};

TEST_F(TreePreviewTest, ShowBuildsTheRowUpToTheLevelWithArrowsAndTheLastHighlighted) {
    // Levels 0 to 3 are shown, the asked level included, so four items appear.
    preview->Show(1, 3);
    EXPECT_TRUE(Shown());
    ASSERT_EQ(Active().size(), 4u);
    EXPECT_EQ(preview->shownItems(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TreePreviewItemView* v = views[static_cast<std::size_t>(i)];
        EXPECT_EQ(v->mainIcon->sprite(), engine::Sprites::Get("item_1_" + std::to_string(i)));
        EXPECT_EQ(v->arrow->activeSelf(), i < 3);
        EXPECT_EQ(v->highlighted(), i == 3);
        EXPECT_EQ(v->slot->sprite(), engine::Sprites::Get(i == 3 ? "slot_highlighted" : "slot"));
        EXPECT_EQ(v->slot->color(), i == 3 ? kHighlight : kNormal);
        ASSERT_NE(v->appearAnimation, nullptr);
        // The wait grows by 0.2 s per place: the first item has 2.0 s and the fourth 2.0 + 0.2 * 3
        // = 2.6 s.
        EXPECT_FLOAT_EQ(v->appearAnimation->animationData.startDelay, 2.0f + 0.2f * static_cast<float>(i));
    }
    EXPECT_FALSE(views[4]->gameObject()->activeSelf());
    ASSERT_NE(preview->popupAnimation, nullptr);

    // Each item waits at its start look until its turn: 2.0, 2.2, 2.4 and 2.6 s after the show.
    Run(1.0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Scale(i), 0) << i;
    double at = 1.0;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const double start = 2.0 + 0.2 * i;
        // `at` is the time since the show. Each round stops 0.03 s before an item's start and then
        // steps 0.06 s across it: for item 1 it goes from 2.03 to 2.17, then to 2.23.
        Run(start - 0.03 - at);
        EXPECT_EQ(Scale(i), 0);
        if (i > 0) {
            EXPECT_GT(Scale(i - 1), 0);
        }
        Run(0.06);
        at = start + 0.03;
        EXPECT_GT(Scale(i), 0);
        if (i < 3) {
            // The next item starts 0.2 s later, so 0.03 s after this start it must still be at
            // zero.
            EXPECT_EQ(Scale(i + 1), 0);
        }
    }
    // The clock stands at 2.63 s and the last item grows until 2.9 s, so one more second finishes
    // the row.
    Run(1);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Scale(i), 1) << i;
}

TEST_F(TreePreviewTest, ALevelBeyondTheViewsShowsEveryViewAndNothingMore) {
    // Level 9 lies beyond both the six levels of the tree and the five views.
    preview->Show(1, 9);
    ASSERT_EQ(Active().size(), static_cast<std::size_t>(kViews));
    EXPECT_EQ(preview->shownItems(), kViews);
    for (int i = 0; i < kViews; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(views[static_cast<std::size_t>(i)]->mainIcon->sprite(),
                  engine::Sprites::Get("item_1_" + std::to_string(i)));
        // Every item has a successor in the tree: all arrows on, none highlighted.
        EXPECT_TRUE(views[static_cast<std::size_t>(i)]->arrow->activeSelf());
        EXPECT_FALSE(views[static_cast<std::size_t>(i)]->highlighted());
    }
    // Level 0 alone: one item, highlighted, no arrow; the row before leaves nothing behind.
    preview->Show(1, 0);
    ASSERT_EQ(Active().size(), 1u);
    EXPECT_TRUE(views[0]->highlighted());
    EXPECT_FALSE(views[0]->arrow->activeSelf());
}

TEST_F(TreePreviewTest, AShowAfterAShorterRowGivesTheFormerLastItemItsNormalLook) {
    preview->Show(1, 1);
    EXPECT_EQ(views[1]->slot->color(), kHighlight);
    // No hide in between: the same views are filled again, and view 1 turns from the last item
    // into a middle one, so colour and sprite must both go back.
    preview->Show(1, 3);
    EXPECT_FALSE(views[1]->highlighted());
    EXPECT_EQ(views[1]->slot->color(), kNormal);
    EXPECT_EQ(views[1]->slot->sprite(), engine::Sprites::Get("slot"));
    EXPECT_EQ(views[3]->slot->color(), kHighlight);
}

TEST_F(TreePreviewTest, HideSwitchesThePopupOffAfterTheDisablingDelay) {
    preview->Show(1, 3);
    Run(1);
    preview->Hide();
    EXPECT_TRUE(preview->deactivationPending());
    // Together the two runs bracket the switch-off: the popup is still on after 0.45 s and off
    // after 0.55 s.
    Run(0.45);
    EXPECT_TRUE(Shown());
    Run(0.1);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(preview->deactivationPending());
}

TEST_F(TreePreviewTest, AShowWithinTheDisablingDelayIsNotSwitchedOffByTheHide) {
    preview->Show(1, 3);
    Run(1);
    preview->Hide();
    // Still inside the delay, so the hide's switch-off is pending when the second show arrives.
    Run(0.2);
    preview->Show(1, 3);
    EXPECT_FALSE(preview->deactivationPending());
    // Runs well past the moment at which the first hide would have switched the popup off.
    Run(1);
    EXPECT_TRUE(Shown());
    ASSERT_EQ(Active().size(), 4u);
}

TEST_F(TreePreviewTest, TheTutorialShowsTreeOneToLevelThreeAfterItsDelayAndHidesAtOnce) {
    ITutorialClient::Procedures procedures;
    tutorial->GetTutorialProcedures(procedures);
    std::vector<std::string> names;
    for (const auto& [name, action] : procedures) names.push_back(name);
    // Sorted so that the comparison does not rest on the order in which the procedures are kept.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"HidePopup", "ShowPopup"}));

    procedures["ShowPopup"]();
    EXPECT_TRUE(tutorial->showPending());
    // The show comes between 1.45 and 1.55 s after the call; until then it is only pending.
    Run(1.45);
    EXPECT_FALSE(Shown());
    Run(0.1);
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(tutorial->showPending());
    ASSERT_EQ(Active().size(), 4u);
    EXPECT_EQ(views[3]->mainIcon->sprite(), engine::Sprites::Get("item_1_3"));
    procedures["HidePopup"]();
    EXPECT_TRUE(preview->deactivationPending());
    // Longer than the popup's own switch-off delay, which ends by 0.55 s.
    Run(0.6);
    EXPECT_FALSE(Shown());
}

TEST_F(TreePreviewTest, AHideDuringTheShowDelayDropsThePendingShow) {
    ITutorialClient::Procedures procedures;
    tutorial->GetTutorialProcedures(procedures);
    procedures["ShowPopup"]();
    // The hide comes a third of the way into the show delay, before anything is visible.
    Run(0.5);
    procedures["HidePopup"]();
    EXPECT_FALSE(tutorial->showPending());
    // Covers the rest of the dropped delay with time to spare, so a show that was still alive
    // would appear.
    Run(3);
    EXPECT_FALSE(Shown());
    // A later show still works.
    procedures["ShowPopup"]();
    Run(1.6);
    EXPECT_TRUE(Shown());
}

}  // namespace
