// Floating texts: the one cooldown and its bypass, the pool's reuse, the rise, hold and fade frame by
// frame on the hand-driven clock, the pushes away from the screen edges and hiding every text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/diag/Debug.h"
#include "engine/render/Font.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/presentation/floatingtext/FloatingTextProxy.h"
#include "shell/effects/FloatingText.h"
#include "shell/effects/FloatingTextController.h"

using namespace tolvanne;

namespace {

// A quarter is exact in binary, so frame times add up without error and a one-second phase is four
// frames. RunTo stops within half a frame of its goal: from 0, RunTo(0.5) runs two frames.
constexpr double kDt = 0.25;
constexpr float kScale = 2;  // canvas units to pixels
// In canvas units, so at kScale the screen is 2000 pixels wide. Positions passed to ShowText are
// in pixels.
constexpr float kWidth = 1000;

// Builds the controller on the canvas object and the view with its pool on a separate root object.
// The view learns the canvas scale through scaledCanvas, not through a parent, and destroying the
// controller's object leaves the view alive.
class FloatingTextTest : public ::testing::Test {
protected:
    FloatingTextTest() {
        engine::Debug::SetEchoToStderr(false);
        // The proxy's record of requests is static and would carry over from one test to the next,
        // so it is cleared here and in the destructor.
        FloatingTextProxy::ClearForTesting();
        e.BeginLifecycleBatch();
        auto* canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->transform()->setLocalScale({kScale, kScale, 1});
        auto* area = engine::GameObject::Create("View");
        area->AddComponent<engine::RectTransform>()->setSizeDelta({kWidth, 1600});
        pool = area->AddComponent<FloatingTextPool>();
        pool->itemTemplate = Template();
        pool->poolParent = area->transform();
        // Two, so that a third text shown at the same time makes the pool grow.
        pool->setInitialPoolSize(2);
        view = area->AddComponent<FloatingTextView>();
        view->floatingTextPool = pool;
        // Ten canvas units are 20 pixels at kScale, the distance the rise covers on each side of
        // the requested position.
        view->offset = {0, 10, 0};
        view->animationTimeInSeconds = 1;
        view->scaledCanvas = canvas->transform();
        settings = e.CreateAsset<FloatingTextSettings>("FloatingTextSettings");
        // One second, as long as the rise, so a text is still on screen when the next one is
        // allowed.
        settings->cooldown = 1;
        controller = canvas->AddComponent<FloatingTextController>();
        controller->floatingTextSettings = settings;
        controller->floatingTextView = view;
        e.EndLifecycleBatch();
        // Runs after the batch, when the template, the parent and the initial size are all set.
        pool->Initialize();
    }
    ~FloatingTextTest() override { FloatingTextProxy::ClearForTesting(); }

    static engine::Template Template() {
        // The words sit on a child object while the CanvasGroup is on the root, so one alpha fades
        // the whole text.
        return {"FloatingText", [](engine::GameObject& root) {
                    root.AddComponent<engine::RectTransform>()->setSizeDelta({200, 80});
                    auto* text = root.AddComponent<FloatingText>();
                    text->canvasGroup = root.AddComponent<engine::CanvasGroup>();
                    auto* labelObject = engine::GameObject::Create("Text", root.transform());
                    labelObject->AddComponent<engine::RectTransform>();
                    auto* label = labelObject->AddComponent<engine::Text>();
                    label->setFont(engine::Font::Default());
                    label->setFontSize(40);
                    text->text = label;
                }};
    }
    // The clock at `seconds` (a whole number of frames).
    void RunTo(double seconds) {
        while (engine::Time::timeAsDouble() + kDt / 2 < seconds) e.RunFrame(kDt);
    }
    // Null for no text and also for several, so a test that expects one text fails instead of
    // looking at an arbitrary one.
    FloatingText* Only() const {
        return view->activeTexts().size() == 1 ? view->activeTexts().front().get() : nullptr;
    }
    // Keeps the view's order, which the tests below expect to be the order of showing.
    std::vector<std::string> OnScreen() const {
        std::vector<std::string> out;
        for (const auto& t : view->activeTexts()) out.push_back(t->Text());
        return out;
    }

    engine::Engine e;
    FloatingTextPool* pool = nullptr;
    FloatingTextView* view = nullptr;
    FloatingTextSettings* settings = nullptr;
    FloatingTextController* controller = nullptr;
};

TEST_F(FloatingTextTest, OneCooldownDropsTextsAskedForTooSoonUnlessTheCallerIgnoresIt) {
    // Just after the start the clock is still inside the first cooldown.
    RunTo(0.5);
    // At 0.5 s the one-second cooldown has not passed yet, although no text has been shown before.
    FloatingTextController::ShowText("early", {500, 500, 0});
    EXPECT_TRUE(view->activeTexts().empty());

    RunTo(2);
    FloatingTextController::ShowText("first", {500, 500, 0});
    // The time of showing is what the next cooldown is measured from. A dropped text must leave it
    // alone, as the check after "dropped" shows.
    EXPECT_FLOAT_EQ(controller->lastTextShowTime, 2);
    e.RunFrame(0.1);
    FloatingTextController::ShowText("dropped", {500, 500, 0});
    EXPECT_FLOAT_EQ(controller->lastTextShowTime, 2);
    // Inside the cooldown, shown anyway, and the cooldown starts again from it.
    FloatingTextController::ShowTextIgnoreCooldown("urgent", {500, 500, 0});
    EXPECT_FLOAT_EQ(controller->lastTextShowTime, 2.1f);
    e.RunFrames(3, 0.3);  // 3.0: one second after the first, not after the second
    // At 3.0 the last text is "urgent" from 2.1, so 0.9 s have passed and the request is dropped.
    // At 3.2 it is 1.1 s and "second" is shown.
    FloatingTextController::ShowText("still dropped", {500, 500, 0});
    e.RunFrame(0.2);
    FloatingTextController::ShowText("second", {500, 500, 0});
    // At 3.2 "first" is 1.2 s old and in its hold phase, so all three shown texts are still there
    // and the dropped ones are missing.
    EXPECT_EQ(OnScreen(), (std::vector<std::string>{"first", "urgent", "second"}));
    // Compared with a tolerance because steps of 0.1, 0.2 and 0.3 s are not exact in binary.
    EXPECT_NEAR(controller->lastTextShowTime, 3.2f, 1e-5);
}

TEST_F(FloatingTextTest, TheProxyForwardsAndKeepsWhatWasAskedForShownOrNot) {
    RunTo(2);
    // The proxy lives on an object of its own and has no reference to the controller set here.
    auto* proxy = engine::GameObject::Create("Caller")->AddComponent<FloatingTextProxy>();
    proxy->ShowText("board full", {300, 400, 0});
    proxy->ShowText("too soon", {300, 400, 0});
    proxy->ShowTextIgnoreCooldown("forced", {300, 400, 0});
    // The clock stands still during the three calls, so the second falls into the cooldown of the
    // first while the third bypasses it.
    EXPECT_EQ(OnScreen(), (std::vector<std::string>{"board full", "forced"}));
    ASSERT_EQ(FloatingTextProxy::LastTexts().size(), 3u);
    EXPECT_EQ(FloatingTextProxy::LastTexts()[1].text, "too soon");
    proxy->HideAllTexts();
    EXPECT_TRUE(view->activeTexts().empty());

    // Without a controller the proxy still keeps the request and nothing breaks.
    engine::Object::DestroyImmediate(controller->gameObject());
    // The controller went with its object, so nothing can be shown, yet the request must still
    // reach the record.
    proxy->ShowText("nobody", {1, 1, 0});
    proxy->HideAllTexts();
    EXPECT_EQ(FloatingTextProxy::LastTexts().back().text, "nobody");
}

TEST_F(FloatingTextTest, ATextRisesFadesInHoldsAndFadesOutFrameByFrame) {
    RunTo(2);
    const engine::Vector3 at{500, 800, 0};
    FloatingTextController::ShowText("hello", at);
    FloatingText* text = Only();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), "hello");
    // The rise spans offset.y x canvas scale below and above the position: 20 px each way.
    struct Frame {
        float y;
        float alpha;
    };
    // The rise runs from 780 to 820 in four steps of 10 pixels. Showing the text already takes the
    // first step, so the table starts at 790 with alpha 0.25 and not at 780 with 0.
    const std::vector<Frame> frames = {
        {790, 0.25f}, {800, 0.5f}, {810, 0.75f}, {820, 1},  // rise, the first step at once
        {820, 1},     {820, 1},    {820, 1},                // hold
        {820, 0.75f}, {820, 0.5f}, {820, 0.25f}, {820, 0},  // fade
    };
    // Entry 0 is checked before any frame runs. Each later entry needs one frame, and the same
    // object must stay the single active text throughout.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (i > 0) e.RunFrame(kDt);
        ASSERT_EQ(Only(), text) << "frame " << i;
        EXPECT_FLOAT_EQ(text->transform()->position().y, frames[i].y) << "frame " << i;
        EXPECT_FLOAT_EQ(text->transform()->position().x, at.x) << "frame " << i;
        EXPECT_FLOAT_EQ(text->Alpha(), frames[i].alpha) << "frame " << i;
        // A text must not catch input meant for what lies under it.
        EXPECT_FALSE(text->canvasGroup->blocksRaycasts());
    }
    // With alpha 0 the text is still listed as active; it takes one more frame to remove it. The
    // object is switched off and not destroyed, so `text` can still be read.
    e.RunFrame(kDt);
    EXPECT_TRUE(view->activeTexts().empty());
    EXPECT_EQ(view->runningAnimations(), 0u);
    EXPECT_FALSE(text->gameObject()->activeSelf());
}

TEST_F(FloatingTextTest, FinishedTextsGoBackToThePoolAndAreUsedAgain) {
    RunTo(2);
    // Two here. The third text forces a new object, so the count is three once all of them are
    // back.
    const std::size_t idle = pool->Count();
    FloatingTextController::ShowTextIgnoreCooldown("a", {500, 500, 0});
    FloatingTextController::ShowTextIgnoreCooldown("b", {500, 600, 0});
    FloatingTextController::ShowTextIgnoreCooldown("c", {500, 700, 0});  // one more than the pool held
    EXPECT_EQ(view->runningAnimations(), 3u);
    EXPECT_EQ(pool->Count(), 0u);
    std::vector<const FloatingText*> first;
    for (const auto& t : view->activeTexts()) first.push_back(t.get());
    // Six seconds are ample: in quarter-second frames a text is gone after 2.75 s.
    RunTo(8);
    EXPECT_TRUE(view->activeTexts().empty());
    EXPECT_EQ(pool->Count(), idle + 1);
    for (const char* again : {"d", "e", "f"})
        FloatingTextController::ShowTextIgnoreCooldown(again, {500, 500, 0});
    std::vector<const FloatingText*> second;
    for (const auto& t : view->activeTexts()) second.push_back(t.get());
    // Sorted because the pool may lend its objects in another order. Equal lists of pointers show
    // that no new object was made for d, e and f.
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    EXPECT_EQ(first, second);
    EXPECT_EQ(OnScreen(), (std::vector<std::string>{"d", "e", "f"}));
}

TEST_F(FloatingTextTest, TextsNearAScreenEdgeArePushedInwardsByThePadding) {
    RunTo(2);
    // The padding is in canvas units and positions are in pixels, hence the scale.
    const float push = view->padding * kScale;
    // The text's width once it holds its words; every text below has the same.
    FloatingTextController::ShowTextIgnoreCooldown("Sold!", {1000, 500, 0});
    // The width depends on the words, so it is read from a text that is already shown.
    const float w = Only()->GetWidth();
    ASSERT_GT(w, 0);
    FloatingTextController::HideAllTexts();
    // The two edges differ: the right one takes the padding into account, the left one just half
    // the text's width. With a width of 100 and a padding of 20 they would be (1000 - 50 - 20) * 2
    // = 1860 and 100 * 2 * 0.5 = 100.
    const float rightEdge = (kWidth - w * 0.5f - view->padding) * kScale;
    const float leftEdge = w * kScale * 0.5f;
    struct Case {
        float x;
        float expected;
    };
    // A text exactly on an edge stays put and one pixel beyond it is moved. The push is a fixed
    // distance, not a clamp: with the numbers above, 99 becomes 139 and 10 becomes 50.
    for (const Case& c :
         {Case{10, 10 + push}, Case{leftEdge - 1, leftEdge - 1 + push}, Case{leftEdge, leftEdge},
          Case{1000, 1000}, Case{rightEdge, rightEdge}, Case{rightEdge + 1, rightEdge + 1 - push},
          Case{kWidth * kScale - 5, kWidth * kScale - 5 - push}}) {
        FloatingTextController::ShowTextIgnoreCooldown("Sold!", {c.x, 500, 0});
        ASSERT_NE(Only(), nullptr);
        EXPECT_FLOAT_EQ(Only()->transform()->position().x, c.expected) << c.x;
        // Leaves the screen empty for the next case, since Only gives null for two texts.
        FloatingTextController::HideAllTexts();
    }
}

TEST_F(FloatingTextTest, HidingAllTextsMidRiseRemovesThemForGood) {
    RunTo(2);
    FloatingTextController::ShowText("one", {500, 500, 0});
    FloatingTextController::ShowTextIgnoreCooldown("two", {500, 600, 0});
    e.RunFrame(kDt);
    // The pointers are copied because hiding empties the view's list.
    std::vector<FloatingText*> shown;
    for (const auto& t : view->activeTexts()) shown.push_back(t.get());
    ASSERT_EQ(shown.size(), 2u);
    FloatingTextController::HideAllTexts();
    EXPECT_TRUE(view->activeTexts().empty());
    EXPECT_EQ(view->runningAnimations(), 0u);
    for (const FloatingText* t : shown) EXPECT_FALSE(t->gameObject()->activeSelf());
    // Taken after hiding. An animation that went on regardless would show a text again or return
    // it a second time, and the count would change by the time the clock reaches 10.
    const std::size_t idle = pool->Count();
    RunTo(10);
    EXPECT_TRUE(view->activeTexts().empty());
    for (const FloatingText* t : shown) EXPECT_FALSE(t->gameObject()->activeSelf());
    EXPECT_EQ(pool->Count(), idle);
}

TEST_F(FloatingTextTest, SetPositionMovesTheViewAboveTheAnchor) {
    auto* anchor = engine::GameObject::Create("Anchor");
    anchor->transform()->setPosition({120, 340, 0});
    FloatingTextController::SetPosition(anchor->transform());
    // The view takes x and z from the anchor and sits 30 higher, at 370 for an anchor at 340.
    EXPECT_EQ(view->transform()->position(), (engine::Vector3{120, 370, 0}));
}

TEST_F(FloatingTextTest, ASecondControllerTakesThePlaceOfTheFirst) {
    // A Ref turns false once its object is destroyed, so the check after the frame does not touch
    // a dangling pointer.
    const engine::Ref<engine::GameObject> first(controller->gameObject());
    auto* second = engine::GameObject::Create("Second")->AddComponent<FloatingTextController>();
    e.RunFrame(kDt);
    EXPECT_FALSE(first);
    EXPECT_EQ(FloatingTextController::instance.get(), second);
}

}  // namespace
