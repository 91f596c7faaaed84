/*
 * Checks a level badge that listens to the experience controller's static events and writes the
 * level into a text, and the hint bubble that the badge toggles. The fixture builds the
 * controller, the animation service and a small badge hierarchy, then the tests drive them through
 * cloud states, added experience and simulated frames. Experience, building levels and running
 * animations live in static state, so they are reset before and after each test. The label keeps
 * its last text while experience is pending, which is why the tests check what it does not show as
 * well as what it does.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/BoardFixture.h"
#include "board/economy/ExperienceController.h"
#include "board/economy/ExperienceProxy.h"
#include "board/economy/LevelView.h"
#include "board/view/ItemViewFixture.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "framework/presentation/animation/AnimationController.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "meta/MetaMapController.h"
#include "meta/MetaMapProxy.h"

namespace {

using boardviewtest::UiNode;

using tolvanne::ExperienceController;
using tolvanne::ExperienceState;
using tolvanne::LevelView;

// The level badge over the experience controller, with a hint bubble whose animation lasts 1 s.
class LevelViewTest : public boardtest::BoardFixture {
protected:
    // Static state is cleared before any component exists, so the new controller and badge do not
    // start from the values of an earlier test.
    LevelViewTest() {
        ExperienceController::ResetStaticState();
        tolvanne::MetaMapController::SetSumOfBuildingsLevels(0);
        tolvanne::AnimationController::runningAnimations().clear();
        e.BeginLifecycleBatch();
        auto* services = engine::GameObject::Create("Services");
        services->AddComponent<tolvanne::AnimationController>();
        auto* animations = services->AddComponent<tolvanne::AnimationProxy>();
        auto* go = engine::GameObject::Create("Experience");
        experience = go->AddComponent<ExperienceController>();
        experience->analyticsConfig = analyticsConfig;
        experience->analyticsProxy = go->AddComponent<tolvanne::AnalyticsProxy>();
        auto* save = go->AddComponent<tolvanne::SaveLoadProxy>();
        save->saveClientIDCloud = 141;
        experience->saveLoadProxy = save;
        experience->metaMapProxy = go->AddComponent<tolvanne::MetaMapProxy>();
        auto* experienceProxy = go->AddComponent<tolvanne::ExperienceProxy>();

        auto* badge = UiNode(nullptr, "LevelBadge");
        bubble = UiNode(badge, "HintBubble");
        view = badge->AddComponent<LevelView>();
        view->animationProxy = animations;
        view->experienceProxy = experienceProxy;
        view->levelLabel = UiNode(badge, "Level")->AddComponent<engine::Text>();
        // A marker that no level produces. As long as it can be read, the view has not written the
        // label.
        view->levelLabel->setText("?");
        view->xpHintBubble = bubble;
        tolvanne::AnimationUnit hold;
        hold.animationTarget = tolvanne::AnimationTarget::LocalScale;
        hold.transformTarget = bubble->transform();
        hold.duration = 1;
        // Start and end scale are equal, so the bubble does not change visibly. The unit only
        // serves to make the animation last its one second.
        hold.fromVector3 = hold.toVector3 = engine::Vector3::one();
        tolvanne::AnimationStage stage;
        stage.units = {hold};
        view->xpHintBubbleAnimation.stages = {stage};
        e.EndLifecycleBatch();
        e.RunFrame(0.1);
    }
    // The statics outlive the fixture, so they are reset again here for whichever test runs next.
    ~LevelViewTest() override {
        ExperienceController::ResetStaticState();
        tolvanne::MetaMapController::SetSumOfBuildingsLevels(0);
        tolvanne::AnimationController::runningAnimations().clear();
    }

    std::string Label() const { return view->levelLabel->text(); }
    void RunSeconds(double seconds) {
        // Steps of 0.1 s, with a small margin against rounding. Eight additions of 0.1 give
        // slightly less than 0.8, so without the margin RunSeconds(0.8) would run a ninth frame.
        for (double t = 0; t < seconds - 1e-9; t += 0.1) e.RunFrame(0.1);
    }

    ExperienceController* experience = nullptr;
    engine::GameObject* bubble = nullptr;
    LevelView* view = nullptr;
};

// The level shown is one above the sum of building levels: a sum of 4 gives 5 and a sum of 8 gives
// 9.
TEST_F(LevelViewTest, TheLabelFollowsLoadsAndAdditionsButWaitsForPendingExperience) {
    EXPECT_FALSE(bubble->activeSelf());  // hidden from the start
    tolvanne::MetaMapController::SetSumOfBuildingsLevels(4);
    experience->RecreateCloudState(std::string(R"({"experienceAmount":70,"waitingAmount":40})"));
    EXPECT_EQ(Label(), "?");  // a level whose experience is still pending is not shown yet

    // Adds exactly the 40 that were waiting. Nothing is pending afterwards, so the addition event
    // may now write the label.
    ExperienceController::AddExperience(40);
    EXPECT_EQ(Label(), "5");

    tolvanne::MetaMapController::SetSumOfBuildingsLevels(8);
    experience->RecreateDefaultStateCloud();  // a new player's state reads level 1 as saved
    EXPECT_EQ(Label(), "1");
    // Asked directly, the view takes the level from the current sum of 8 and no longer from the
    // default state.
    view->ChangeLevelLabel();
    EXPECT_EQ(Label(), "9");
}

// The rows share one view and depend on their order. The row with level 20 has 1 missing, so the
// label stays at the 12 of the row before; a negative amount such as -3 counts as nothing pending.
TEST_F(LevelViewTest, RefreshShowsTheStatesLevelOnlyWithoutPendingExperience) {
    const struct {
        int level;
        int missing;
        const char* label;
    } cases[] = {{7, 0, "7"}, {12, -3, "12"}, {20, 1, "12"}, {3, 0, "3"}};
    for (const auto& c : cases) {
        ExperienceState state;
        state.currentLevel = c.level;
        state.missingExp = c.missing;
        view->Refresh(state);
        EXPECT_EQ(Label(), c.label) << c.level << " " << c.missing;
    }
}

// Covers both ways the hint goes away, a second toggle and the end of its one-second animation,
// and then the two combined.
TEST_F(LevelViewTest, TheBadgeTogglesTheHintWhichGoesByItselfWhenItsAnimationEnds) {
    view->ToggleHintBubble();
    EXPECT_TRUE(view->isHintOn());
    EXPECT_TRUE(bubble->activeSelf());
    view->ToggleHintBubble();
    EXPECT_FALSE(view->isHintOn());
    EXPECT_FALSE(bubble->activeSelf());

    // Shown again, it stays for the animation's second and then goes.
    view->ToggleHintBubble();
    RunSeconds(0.5);
    EXPECT_TRUE(bubble->activeSelf());
    // 0.5 and 0.8 make 1.3 s, past the end of the animation.
    RunSeconds(0.8);
    EXPECT_FALSE(view->isHintOn());
    EXPECT_FALSE(bubble->activeSelf());
    // The end handler has to be gone once it has run, otherwise repeated showings would pile up
    // handlers on the same animation data.
    EXPECT_TRUE(view->xpHintBubbleAnimation.onAnimationEnded.empty());

    // A tap during the hint's animation starts it over: the earlier run does not cut the new one.
    view->ToggleHintBubble();
    RunSeconds(0.7);
    view->ToggleHintBubble();  // off
    view->ToggleHintBubble();  // on again, a new second
    // By now 1.3 s have passed since the first showing, whose run would have ended, but only 0.6 s
    // since the last one. The next 0.6 s take the new run to 1.2 s and hide the bubble.
    RunSeconds(0.6);
    EXPECT_TRUE(bubble->activeSelf());
    RunSeconds(0.6);
    EXPECT_FALSE(bubble->activeSelf());
}

TEST_F(LevelViewTest, ADestroyedBadgeLeavesTheExperienceEvents) {
    // Counts are compared with the state just before, so other listeners on these static events do
    // not disturb the check.
    const auto loaded = ExperienceController::onExperienceDataLoaded().count();
    const auto added = ExperienceController::onExperienceAdded().count();
    // The hint is left on, so its animation is still running when the badge is destroyed.
    view->ToggleHintBubble();
    engine::Object::Destroy(view->gameObject());
    e.RunFrame(0.1);
    EXPECT_EQ(ExperienceController::onExperienceDataLoaded().count(), loaded - 1);
    EXPECT_EQ(ExperienceController::onExperienceAdded().count(), added - 1);
    // Raises the addition event once more. A handler left behind would now run on a destroyed
    // view.
    ExperienceController::AddExperience(5);
    RunSeconds(1.5);  // the hint's animation ends without its badge
}

}  // namespace
