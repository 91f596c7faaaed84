/*
 * Feeds Escape presses through a running engine and checks how the stack of back commands answers
 * them. A press travels from the input controller through its proxy to the stack, which calls the
 * top command or, when it holds none, raises an event. The exit popup listens for that event,
 * shows itself and becomes a command on the same stack, so the second fixture extends the first.
 * Key input is followed by a frame before results are read, while button clicks are checked at
 * once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputHook.h"
#include "framework/presentation/animation/AnimationController.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/input/CommandBufferController.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/presentation/input/ExitGamePopupViewController.h"
#include "framework/presentation/input/OsInputController.h"
#include "framework/presentation/input/OsInputControllerProxy.h"

using namespace tolvanne;

namespace {

// A closable popup that records when the back key closes it and takes itself off as popups do.
class Popup : public engine::Component, public IGoBackCommand {
public:
    // Both pointers are borrowed from the fixture and must be set before a press can reach the
    // popup; MakePopup does so.
    std::vector<std::string>* closed = nullptr;
    CommandBufferController* stack = nullptr;
    void OnGoBackInputReceived() override {
        closed->push_back(name());
        // The stack leaves removal to the command. Without this line the popup would stay on top
        // and take the next press as well.
        stack->RemoveCommand(this);
    }
};

class BackButtonTest : public ::testing::Test {
protected:
    BackButtonTest() {
        engine::Debug::SetEchoToStderr(false);
        // Key state is static, so a key left down by an earlier test is cleared first.
        engine::Input::Reset();
        engine::InstallInput(e);
        auto* input = engine::GameObject::Create("OsInput");
        input->AddComponent<OsInputController>();
        auto* inputProxy = input->AddComponent<OsInputControllerProxy>();
        auto* go = engine::GameObject::Create("Commands");
        stack = go->AddComponent<CommandBufferController>();
        // Linked before the first frame, so the stack has its input source by the time a frame
        // runs.
        stack->osInputControllerProxy = inputProxy;
        proxy = go->AddComponent<CommandBufferControllerProxy>();
        stack->OnEmptyGoBackBufferCommandRequested.Add([this] { ++emptyPresses; });
        e.RunFrame(kDt);
    }

    // The name goes to the game object, and it is what both CommandNames and the closed list
    // report.
    Popup* MakePopup(const std::string& name) {
        auto* p = engine::GameObject::Create(name)->AddComponent<Popup>();
        p->closed = &closed;
        p->stack = stack;
        return p;
    }
    // Down and up each get a frame of their own. Without the release, a second call would look
    // like one long hold and not count as a new press.
    void Back() {
        engine::Input::FeedKeyDown(engine::KeyCode::Escape);
        e.RunFrame(kDt);
        engine::Input::FeedKeyUp(engine::KeyCode::Escape);
        e.RunFrame(kDt);
    }

    // A power of two, so frame times add up without rounding: the 0.25 s animations below last
    // exactly 16 frames.
    static constexpr double kDt = 1.0 / 64;
    engine::Engine e;
    CommandBufferController* stack = nullptr;
    CommandBufferControllerProxy* proxy = nullptr;
    std::vector<std::string> closed;
    int emptyPresses = 0;
};

TEST_F(BackButtonTest, TheKeyClosesTheLastOpenedFirstAndAnEmptyStackRaisesItsEventOncePerPress) {
    Popup* a = MakePopup("A");
    Popup* b = MakePopup("B");
    proxy->AddCommand(a);
    proxy->AddCommand(b);
    proxy->AddCommand(a);  // already on the stack, though B stands between
    proxy->AddCommand(nullptr);
    // Listed from the top down. Adding A again neither moved it above B nor entered it twice, and
    // the null command left no entry.
    EXPECT_EQ(stack->CommandNames(), (std::vector<std::string>{"B", "A"}));
    proxy->RemoveCommand(a);  // not on top: stays
    EXPECT_EQ(stack->CommandNames(), (std::vector<std::string>{"B", "A"}));
    Back();
    Back();
    EXPECT_EQ(closed, (std::vector<std::string>{"B", "A"}));
    EXPECT_TRUE(proxy->IsBackCommandBufferEmpty());
    // The press that takes off the last popup isn't also counted as a press on an empty stack.
    EXPECT_EQ(emptyPresses, 0);
    engine::Input::FeedKeyDown(engine::KeyCode::Escape);
    e.RunFrames(3, kDt);  // held down: one press
    engine::Input::FeedKeyUp(engine::KeyCode::Escape);
    e.RunFrame(kDt);
    EXPECT_EQ(emptyPresses, 1);
}

TEST_F(BackButtonTest, WhileLockedNothingChangesAndTheTutorialHoldsTheLock) {
    Popup* a = MakePopup("A");
    proxy->AddCommand(a);
    ITutorialClient::Procedures procedures;
    stack->GetTutorialProcedures(procedures);
    // Guards the two at() calls, which throw on a missing name.
    ASSERT_EQ(procedures.size(), 2u);
    procedures.at("LockBackCommand")();
    EXPECT_TRUE(proxy->IsLocked());
    // Adding, removing and pressing are all ignored under the lock, so A stays alone on the stack
    // and isn't closed.
    proxy->AddCommand(MakePopup("B"));
    proxy->RemoveCommand(a);
    Back();
    EXPECT_EQ(stack->CommandNames(), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(closed.empty());
    procedures.at("UnlockBackCommand")();
    EXPECT_FALSE(proxy->IsLocked());
    proxy->RemoveCommand(a);
    Back();
    // B was refused, not put off until the unlock: once A is removed the stack is empty and the
    // press raises the event.
    EXPECT_EQ(emptyPresses, 1);
    proxy->setIsLocked(true);
    Back();
    // The lock covers the empty-stack event too, so the count stays at 1.
    EXPECT_EQ(emptyPresses, 1);
}

TEST_F(BackButtonTest, ACommandDestroyedOnTheStackIsDroppedAndThePressClosesTheFirstLiveOne) {
    Popup* a = MakePopup("A");
    Popup* b = MakePopup("B");
    Popup* c = MakePopup("C");
    proxy->AddCommand(a);
    proxy->AddCommand(b);
    proxy->AddCommand(c);
    // The two newest commands are destroyed without having removed themselves. The stack has to
    // drop them, or the next press would call into dead components.
    engine::Object::Destroy(c->gameObject());
    engine::Object::Destroy(b->gameObject());
    e.RunFrame(kDt);
    EXPECT_EQ(stack->CommandNames(), (std::vector<std::string>{"A"}));
    Back();
    EXPECT_EQ(closed, (std::vector<std::string>{"A"}));
    // The earlier press was spent on A and not on the destroyed entries, so this is the first one
    // to find the stack empty.
    Back();
    EXPECT_EQ(emptyPresses, 1);
}

// The base constructor has already run, so the stack and its proxy are ready to be wired into the
// popup.
class ExitPopupTest : public BackButtonTest {
protected:
    ExitPopupTest() {
        auto* animations = engine::GameObject::Create("Animations");
        animations->AddComponent<AnimationController>();
        auto* animationProxy = animations->AddComponent<AnimationProxy>();
        auto* go = engine::GameObject::Create("ExitGamePopup");
        // The window is a child of the popup object, so the animation scales the window while the
        // tests read the popup object's own active flag.
        window = engine::GameObject::Create("Window", go->transform())->transform();
        exitButton = engine::GameObject::Create("Exit", go->transform())->AddComponent<CustomButton>();
        cancelButton = engine::GameObject::Create("Cancel", go->transform())->AddComponent<CustomButton>();
        popup = go->AddComponent<ExitGamePopupViewController>();
        popup->commandBufferControllerProxy = proxy;
        popup->animationProxy = animationProxy;
        popup->exitButton = exitButton;
        popup->cancelButton = cancelButton;
        // The hide reverses the show, so the final scale tells which animation ran last: 1 after a
        // show, 0.5 after a hide.
        popup->showPopupAnimationData = Scale(0.5f, 1);
        popup->hidePopupAnimationData = Scale(1, 0.5f);
        e.RunFrame(kDt);
    }
    // Builds one stage with one uniform scale of the window. It reads the window pointer, so the
    // window must exist before the call.
    AnimationData Scale(float from, float to) const {
        AnimationUnit u;
        u.animationTarget = AnimationTarget::LocalScale;
        u.transformTarget = window;
        u.fromVector3 = {from, from, from};
        u.toVector3 = {to, to, to};
        u.duration = 0.25f;
        AnimationStage stage;
        stage.units = {u};
        AnimationData data;
        data.stages = {stage};
        return data;
    }
    bool Active() const { return popup->gameObject()->activeSelf(); }

    engine::Transform* window = nullptr;
    CustomButton* exitButton = nullptr;
    CustomButton* cancelButton = nullptr;
    ExitGamePopupViewController* popup = nullptr;
};

TEST_F(ExitPopupTest, BackOnAnEmptyStackShowsItBackAgainHidesItAfterItsAnimationThenShowsItAgain) {
    using S = ExitGamePopupViewController::State;
    EXPECT_FALSE(Active());
    EXPECT_EQ(popup->state(), S::Hidden);
    // The empty-stack event shows the popup, which then puts itself on the stack so that the next
    // press reaches it.
    Back();
    EXPECT_TRUE(Active());
    EXPECT_EQ(popup->state(), S::Shown);
    EXPECT_EQ(stack->CommandNames(), (std::vector<std::string>{"ExitGamePopup"}));
    // 30 frames are about 0.47 s, well past the 0.25 s animation.
    e.RunFrames(30, kDt);
    EXPECT_FLOAT_EQ(window->localScale().x, 1);
    EXPECT_TRUE(popup->showPopupAnimationData.onAnimationEnded.empty());  // the one-shot left

    // This press goes to the popup as the top command. It leaves the stack at once, but its object
    // stays active until the animation ends.
    Back();
    EXPECT_EQ(popup->state(), S::Hiding);
    EXPECT_TRUE(Active());  // the hide animation runs
    EXPECT_TRUE(proxy->IsBackCommandBufferEmpty());
    e.RunFrames(30, kDt);
    EXPECT_EQ(popup->state(), S::Hidden);
    EXPECT_FALSE(Active());
    EXPECT_FLOAT_EQ(window->localScale().x, 0.5f);

    Back();
    EXPECT_EQ(popup->state(), S::Shown);
    // Cancel starts the same hide as the back key, with no frame needed in between.
    cancelButton->onClick.Invoke();
    EXPECT_EQ(popup->state(), S::Hiding);
    // Back during the hide: the stack is empty, so it shows again and stays shown.
    Back();
    // 40 frames are 0.625 s, longer than the interrupted hide. If its end callback still fired,
    // the popup would be hidden here.
    e.RunFrames(40, kDt);
    EXPECT_EQ(popup->state(), S::Shown);
    EXPECT_TRUE(Active());
    EXPECT_EQ(stack->CommandNames(), (std::vector<std::string>{"ExitGamePopup"}));
}

TEST_F(ExitPopupTest, TheExitButtonQuitsAtOnce) {
    Back();
    EXPECT_FALSE(e.quitRequested());
    // The quit request is checked without running a frame, so it doesn't wait for a hide
    // animation.
    exitButton->onClick.Invoke();
    EXPECT_TRUE(e.quitRequested());
}

}  // namespace
