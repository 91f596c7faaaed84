/*
 * Checks how a progress bar follows the events of a loading sequence. The fixture connects a view
 * to a slider and to a manager whose automatic start is off, so each test raises the manager's
 * events by hand and nothing else moves the bar. Frames of 0.1 s then advance the step animation,
 * and the slider is read between them.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "engine/ui/Slider.h"
#include "framework/startup/LoadingProgressView.h"
#include "framework/startup/LoadingSequenceManager.h"

using namespace tolvanne;

namespace {

class LoadingProgressViewTest : public ::testing::Test {
protected:
    LoadingProgressViewTest() {
        engine::Debug::SetEchoToStderr(false);
        auto* managerObject = engine::GameObject::Create("LoadingSequence");
        auto* barObject = engine::GameObject::Create("Bar");
        // The references and startOnStart are set before the batch ends, so the components'
        // start-up callbacks already find them.
        e.BeginLifecycleBatch();
        manager = managerObject->AddComponent<LoadingSequenceManager>();
        manager->startOnStart = false;
        slider = barObject->AddComponent<engine::Slider>();
        view = barObject->AddComponent<LoadingProgressView>();
        view->loadingSequenceManager = manager;
        view->loadingSlider = slider;
        e.EndLifecycleBatch();
        e.RunFrame(0.1);
    }

    engine::Engine e;
    LoadingSequenceManager* manager = nullptr;
    engine::Slider* slider = nullptr;
    LoadingProgressView* view = nullptr;
};

TEST_F(LoadingProgressViewTest, StepDependsOnTheNumberOfStages) {
    struct Case {
        int stages;
        float step;
    } cases[] = {{5, 1.f}, {6, 0.5f}, {8, 0.25f}, {4, 0.4f}, {1, 0.4f}};
    // Above four stages the step equals 1 / (stages - 4): 6 gives 1/2 and 8 gives 1/4. At four or
    // fewer that would divide by zero or turn negative, and a fixed 0.4 is used.
    for (const Case& c : cases) {
        manager->onLoadingSequenceStarted.Invoke(c.stages);
        EXPECT_FLOAT_EQ(view->progressAfterOneStage, c.step) << c.stages;
    }
}

TEST_F(LoadingProgressViewTest, StepAnimationStopsJustShortAndTheNextStageCompletesIt) {
    manager->onLoadingSequenceStarted.Invoke(6);  // step 0.5
    EXPECT_FLOAT_EQ(slider->value(), 0.f);
    e.RunFrames(5, 0.1);
    // Each 0.1 s frame adds a tenth of the 0.5 step, so five frames give 5 x 0.05 = 0.25.
    EXPECT_NEAR(slider->value(), 0.25f, 1e-5);
    e.RunFrames(5, 0.1);
    EXPECT_NEAR(slider->value(), 0.45f, 1e-4);  // t reached 1 at the start of a frame: no final write
    e.RunFrames(2, 0.1);
    EXPECT_TRUE(view->isDone);
    EXPECT_NEAR(slider->value(), 0.45f, 1e-4);

    manager->onLoadingSequenceElementFinished.Invoke();
    EXPECT_NEAR(slider->value(), 0.5f, 1e-4);  // the finished step is completed, a new one begins there
    e.RunFrames(3, 0.1);
    EXPECT_NEAR(slider->value(), 0.65f, 1e-4);
}

TEST_F(LoadingProgressViewTest, InterruptedStepLosesItsUnfinishedPart) {
    manager->onLoadingSequenceStarted.Invoke(6);
    e.RunFrames(4, 0.1);
    const float reached = slider->value();
    manager->onLoadingSequenceElementFinished.Invoke();
    EXPECT_FLOAT_EQ(slider->value(), reached);
    e.RunFrames(11, 0.1);
    // The new step starts from the roughly 0.2 reached, not from 0.5, and again stops a tenth
    // short: 0.9 x 0.5 = 0.45 more.
    EXPECT_NEAR(slider->value(), reached + 0.45f, 1e-4);
}

TEST_F(LoadingProgressViewTest, BarIsFullAtTheEndAndStaysFull) {
    manager->onLoadingSequenceStarted.Invoke(5);
    manager->onLoadingSequenceElementFinished.Invoke();
    // The step is still animating when the finish arrives, so the later frames prove that it no
    // longer writes to the slider.
    e.RunFrames(2, 0.1);
    manager->onLoadingSequenceFinished.Invoke();
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
    e.RunFrames(5, 0.1);
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
    manager->onLoadingSequenceElementFinished.Invoke();  // a full bar ignores stage starts
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
}

}  // namespace
