#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "framework/utilities/extensions/BehaviourExtensions.h"
#include "framework/utilities/extensions/ComponentExtensions.h"

using namespace engine;
using namespace tolvanne;

namespace {

// Runs a step in its Update of a chosen frame and notes the frame of every event.
struct Driver : Component {
    int runAtFrame = -1;
    std::function<void()> step;
    std::vector<std::string>* trace = nullptr;
    void Update() override {
        if (Time::frameCount() == runAtFrame && step) step();
    }
    void LateUpdate() override {
        if (trace) trace->push_back("late " + std::to_string(Time::frameCount()));
    }
};

class RoutineTest : public ::testing::Test {
protected:
    Engine e;
    Driver* d = GameObject::Create("Driver")->AddComponent<Driver>();
    std::vector<int> ranAt;  // frame numbers at which the action ran

    std::function<void()> Note() {
        return [this] { ranAt.push_back(Time::frameCount()); };
    }
    // Calls the step from the driver's Update in frame 2, then runs up to `frames` frames.
    void CallInFrame2(std::function<void()> step, int frames = 12, double dt = 0.25) {
        d->runAtFrame = 2;
        d->step = std::move(step);
        e.RunFrames(frames, dt);
    }
};

TEST_F(RoutineTest, InvokeDelayedCountsTheCallingFrame) {
    struct Case {
        float delay;
        double timeScale;
        std::vector<int> frames;
    };
    // dt 0.25. The calling frame's 0.25 counts; the action runs once the sum has reached the delay.
    const Case cases[] = {
        {0.5f, 1.0, {4}},   // 2: 0.5 -> 0.25, 3: -> 0, 4: runs
        {0.6f, 1.0, {5}},   // 0.6 -> 0.35 -> 0.1 -> -0.15, runs in 5
        {0.25f, 1.0, {3}},  // one frame's worth: the next frame
        {0.5f, 0.5, {6}},   // scaled: 0.125 a frame
        {0.0f, 1.0, {2}},   // at once, inside the call
        {-1.0f, 1.0, {2}},
    };
    for (const auto& c : cases) {
        Engine local;
        Driver* drv = GameObject::Create("D")->AddComponent<Driver>();
        Time::setTimeScale(static_cast<float>(c.timeScale));
        std::vector<int> got;
        bool returned = false;
        drv->runAtFrame = 2;
        drv->step = [&] {
            BehaviourExtensions::InvokeDelayed(
                drv, [&] { got.push_back(Time::frameCount() * (returned ? 1 : -1)); }, c.delay);
            returned = true;
        };
        local.RunFrames(10, 0.25);
        std::vector<int> expected = c.frames;
        if (c.delay <= 0) expected = {-2};  // ran before InvokeDelayed returned
        EXPECT_EQ(got, expected) << "delay " << c.delay << " scale " << c.timeScale;
    }
}

TEST_F(RoutineTest, MissingPartsOrAStoppedObjectMeanNothingRuns) {
    BehaviourExtensions::InvokeDelayed(nullptr, Note(), 0);
    BehaviourExtensions::InvokeDelayed(d, nullptr, 0);
    BehaviourExtensions::InvokeAfterFrameCount(nullptr, Note(), 0);
    BehaviourExtensions::InvokeAtFrameEnd(nullptr, Note());
    EXPECT_FALSE(BehaviourExtensions::InvokeRepeated(d, nullptr, 1).running());
    EXPECT_FALSE(BehaviourExtensions::LerpValue(d, 1, 0, 1, nullptr).running());

    // Pending work ends with its component's object.
    BehaviourExtensions::InvokeDelayed(d, Note(), 0.5f);
    BehaviourExtensions::InvokeAfterFrameCount(d, Note(), 2);
    BehaviourExtensions::InvokeAtFrameEnd(d, Note());
    ComponentExtensions::SetObjectInactive(d);
    EXPECT_FALSE(d->gameObject()->activeSelf());
    e.RunFrames(10, 0.25);
    ComponentExtensions::SetObjectActive(d);
    e.RunFrames(10, 0.25);
    EXPECT_TRUE(ranAt.empty());

    auto* gone = GameObject::Create("Gone")->AddComponent<Driver>();
    Object::DestroyImmediate(gone->gameObject());
    BehaviourExtensions::InvokeDelayed(gone, Note(), 0);
    EXPECT_TRUE(ranAt.empty());
}

TEST_F(RoutineTest, InvokeAfterFrameCountRunsNFramesLater) {
    for (int n : {0, 1, 3}) {
        ranAt.clear();
        Engine local;
        Driver* drv = GameObject::Create("D")->AddComponent<Driver>();
        drv->runAtFrame = 2;
        drv->step = [&] { BehaviourExtensions::InvokeAfterFrameCount(drv, Note(), n); };
        local.RunFrames(8, 0.25);
        EXPECT_EQ(ranAt, std::vector<int>{2 + n}) << n;
    }
}

TEST_F(RoutineTest, InvokeAtFrameEndRunsAfterLateUpdateOfTheSameFrame) {
    std::vector<std::string> trace;
    d->trace = &trace;
    CallInFrame2(
        [&] {
            BehaviourExtensions::InvokeAtFrameEnd(
                d, [&] { trace.push_back("end " + std::to_string(Time::frameCount())); });
        },
        3);
    EXPECT_EQ(trace, (std::vector<std::string>{"late 1", "late 2", "end 2", "late 3"}));
}

TEST_F(RoutineTest, InvokeRepeatedRunsAtOnceThenEveryPauseUntilStopped) {
    RoutineHandle h;
    CallInFrame2([&] { h = BehaviourExtensions::InvokeRepeated(d, Note(), 0.5f); }, 8);
    // Frames 3 and 4 make 0.5 s: runs again in 4, then in 6 and 8.
    EXPECT_EQ(ranAt, (std::vector<int>{2, 4, 6, 8}));
    EXPECT_TRUE(h.running());
    d->StopRoutine(h);
    e.RunFrames(6, 0.25);
    EXPECT_EQ(ranAt.size(), 4u);
    EXPECT_FALSE(h.running());
}

TEST_F(RoutineTest, LerpValueEasesAndEndsOnTheTargetExactly) {
    std::vector<float> values;
    int ends = 0;
    // speed 2 at dt 0.25 closes half the distance each frame.
    CallInFrame2(
        [&] {
            BehaviourExtensions::LerpValue(
                d, 2, 0, 1, [&](float v) { values.push_back(v); }, [&] { ++ends; });
        },
        20);
    ASSERT_GE(values.size(), 4u);
    EXPECT_FLOAT_EQ(values[0], 0.f);
    EXPECT_FLOAT_EQ(values[1], 0.5f);
    EXPECT_FLOAT_EQ(values[2], 0.75f);
    EXPECT_EQ(values.back(), 1.f);
    EXPECT_EQ(ends, 1);
    // 0, 0.5, ... 1 - 2^-9 (ten values; within 0.001 only after ten halvings), then 1.
    EXPECT_EQ(values.size(), 11u);
}

TEST_F(RoutineTest, LerpValueEdgeCases) {
    std::vector<float> values;
    int ends = 0;
    bool inCall = false;
    auto h = BehaviourExtensions::LerpValue(
        d, 5, 3, 3,
        [&](float v) {
            values.push_back(v);
            inCall = true;
        },
        [&] { ++ends; });
    EXPECT_TRUE(inCall);  // same frame, inside the call
    EXPECT_EQ(values, std::vector<float>{3});
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(h.running());

    values.clear();
    auto still = BehaviourExtensions::LerpValue(d, 0, 1, 2, [&](float v) { values.push_back(v); });
    e.RunFrames(5, 0.25);
    EXPECT_EQ(values, std::vector<float>(6, 1.f));
    EXPECT_TRUE(still.running());
    // An enormous step is capped at the whole distance.
    std::vector<float> jump;
    BehaviourExtensions::LerpValue(d, 1000, 0, 10, [&](float v) { jump.push_back(v); });
    e.RunFrames(2, 0.25);
    EXPECT_EQ(jump, (std::vector<float>{0, 10}));
}

}  // namespace
