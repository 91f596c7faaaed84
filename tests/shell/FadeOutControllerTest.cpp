/*
 * Drives a screen cover's alpha through the engine's frames and checks when it changes and when
 * the end is reported. Fading out raises the alpha from 0 to 1, fading in lowers it from 1 to 0.
 * The tests build a controller with Make, start fades through static calls that act on the current
 * instance, and then step frames of fixed length. Completion comes one frame after the alpha
 * reaches its target, so the frame counts in the tests are exact and depend on the fade times
 * chosen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "shell/FadeOutController.h"

using namespace tolvanne;
using Mode = FadeOutController::FadeMode;

namespace {

constexpr double kFrame = 0.1;

class FadeOutControllerTest : public ::testing::Test {
protected:
    // The batch lets the fields be filled in before the controller's start-up code reads them,
    // which the fades on creation depend on. The group member moves to the newest object, so
    // alpha() reads the latest controller's cover.
    FadeOutController* Make(float delay, float time, bool playOnAwake = false, Mode mode = Mode::In,
                            bool animate = true) {
        auto* go = engine::GameObject::Create("Fade");
        e.BeginLifecycleBatch();
        group = go->AddComponent<engine::CanvasGroup>();
        auto* c = go->AddComponent<FadeOutController>();
        c->fade = group;
        c->defaultFadeDelay = delay;
        c->defaultFadeTime = time;
        c->playOnAwake = playOnAwake;
        c->fadeModeOnAwake = mode;
        c->animateOnAwake = animate;
        e.EndLifecycleBatch();
        return c;
    }
    float alpha() const { return group->alpha(); }

    engine::Engine e;
    engine::CanvasGroup* group = nullptr;
    std::vector<std::string> events;
};

TEST_F(FadeOutControllerTest, FadeRunsAfterItsDelayAndEndsOnTheTarget) {
    Make(0.2f, 0.4f);
    // A value that belongs to neither end, so the test can see that the wait leaves the alpha
    // alone and that the fade then starts from 0.
    group->setAlpha(0.5f);
    e.RunFrame(kFrame);
    FadeOutController::FadeOut([this] { events.push_back("out"); });
    EXPECT_FLOAT_EQ(alpha(), 0.5f);  // waiting
    e.RunFrame(kFrame);
    EXPECT_FLOAT_EQ(alpha(), 0.5f);
    e.RunFrame(kFrame);  // delay used up: the fade starts from 0
    EXPECT_NEAR(alpha(), 0.25f, 1e-5);
    // The alpha grows by 0.1 / 0.4 = 0.25 a frame, so three more frames take it from 0.25 to 1.
    e.RunFrames(3, kFrame);
    EXPECT_NEAR(alpha(), 1.f, 1e-5);
    EXPECT_TRUE(events.empty());  // ends on the first frame that begins at full progress
    e.RunFrame(kFrame);
    EXPECT_EQ(events, std::vector<std::string>{"out"});
    EXPECT_FLOAT_EQ(alpha(), 1.f);
}

TEST_F(FadeOutControllerTest, WithoutDelayTheAlphaChangesOnTheFrameTheFadeStarts) {
    Make(0, 1.f);
    e.RunFrame(kFrame);
    FadeOutController::FadeOut();
    // The call itself makes the first step, using the length of the last frame: 0.1 of 1 second.
    EXPECT_NEAR(alpha(), 0.1f, 1e-5);
}

TEST_F(FadeOutControllerTest, NewFadeDropsTheRunningFadesActionAndStartsFromItsOwnStart) {
    Make(0, 0.5f);
    e.RunFrame(kFrame);
    FadeOutController::FadeOut([this] { events.push_back("out"); });
    e.RunFrame(kFrame);
    // The fade out stands at 0.4 after two steps of 0.2, so a fade in that went on from there
    // could not show the 0.8 expected below.
    ASSERT_LT(alpha(), 0.5f);
    FadeOutController::FadeIn([this] { events.push_back("in"); });
    EXPECT_NEAR(alpha(), 0.8f, 1e-5);  // from 1, whatever the cover showed
    e.RunFrames(10, kFrame);
    EXPECT_EQ(events, std::vector<std::string>{"in"});
    EXPECT_FLOAT_EQ(alpha(), 0.f);
}

TEST_F(FadeOutControllerTest, LoadingElementReportsWhenTheScreenIsDark) {
    auto* c = Make(0, 0.25f);
    EXPECT_FALSE(c->IsEssentialForGame());
    e.RunFrame(kFrame);
    c->BeginLoading(
        4, [this](int id) { events.push_back("success " + std::to_string(id)); },
        [this](int, ConnectionError) { events.push_back("failure"); });
    // At 0.25 seconds the steps are 0.4 in the call, then 0.8, then full. The end is reported on
    // the third frame.
    e.RunFrames(2, kFrame);
    EXPECT_TRUE(events.empty());
    e.RunFrame(kFrame);
    EXPECT_EQ(events, std::vector<std::string>{"success 4"});
    EXPECT_FLOAT_EQ(alpha(), 1.f);
}

// A newer fade drops the action of the one before it but not a pending loading report. That report
// waits for the new fade to end and comes after its action, so loading can't hang.
TEST_F(FadeOutControllerTest, LoadingReportSurvivesASupersedingFadeAndComesWhenItEnds) {
    auto* c = Make(0, 0.25f);
    e.RunFrame(kFrame);
    c->BeginLoading(
        2, [this](int id) { events.push_back("success " + std::to_string(id)); }, nullptr);
    e.RunFrame(kFrame);
    FadeOutController::FadeIn([this] { events.push_back("in"); });
    e.RunFrames(2, kFrame);
    EXPECT_TRUE(events.empty());
    e.RunFrame(kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"in", "success 2"}));
    e.RunFrames(10, kFrame);
    EXPECT_EQ(events.size(), 2u);  // reported once
}

// No frame has run yet, so what is seen comes from creation alone. Without animation the alpha
// jumps to its target.
TEST_F(FadeOutControllerTest, PlaysItsFadeOnCreation) {
    Make(0, 0.2f, true, Mode::Out, false);
    EXPECT_FLOAT_EQ(alpha(), 1.f);
    Make(0, 0.2f, true, Mode::In, false);
    EXPECT_FLOAT_EQ(alpha(), 0.f);
    Make(0, 0.2f, true, Mode::In, true);
    EXPECT_FLOAT_EQ(alpha(), 1.f - 0.f);  // this frame's time is 0: starts at 1
    e.RunFrames(3, kFrame);
    EXPECT_FLOAT_EQ(alpha(), 0.f);
}

TEST_F(FadeOutControllerTest, NewerControllerReplacesTheEarlierOne) {
    // A Ref becomes empty when its object is destroyed, which shows that the second controller
    // removed the first and did not merely take over the instance.
    engine::Ref<FadeOutController> first = Make(0, 0.2f);
    auto* second = Make(0, 0.2f);
    e.RunFrame(kFrame);
    EXPECT_FALSE(first);
    EXPECT_EQ(FadeOutController::instance.get(), second);
    FadeOutController::FadeOutInstant();
    EXPECT_FLOAT_EQ(alpha(), 1.f);
    FadeOutController::FadeInInstant();
    EXPECT_FLOAT_EQ(alpha(), 0.f);
}

}  // namespace
