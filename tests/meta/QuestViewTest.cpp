// The quest bubble driven frame by frame: placement against the screen edges, the affordable look,
// the grow and shrink, the bounce legs, the light sweep, the two states and the redesign label.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "framework/services/LocalizationAsset.h"
#include "framework/services/LocalizationController.h"
#include "framework/services/LocalizationProxy.h"
#include "meta/QuestView.h"

namespace {

using tolvanne::QuestView;

constexpr double kDt = 0.05;

// Each test builds its bubble with Make and then drives it with calls and frames. The pointers to
// the view and its parts always refer to the bubble made last, so a test with two bubbles has to
// keep the returned pointers.
class QuestViewTest : public ::testing::Test {
protected:
    // Placement depends on the screen width, so the size is fixed here: the expected positions are
    // worked out from 1080. The echo switch is global and is put back in the destructor.
    QuestViewTest() {
        engine::Debug::SetEchoToStderr(false);
        engine::Screen::SetSize(1080, 1920);
    }
    ~QuestViewTest() override { engine::Debug::SetEchoToStderr(true); }

    // Builds the bubble by hand: the body carries the cloud, label, checkmark, button and both
    // state objects, so moving it moves them together. The light hangs under the button and starts
    // switched off.
    QuestView* Make(bool redesign = false, float cloudWidth = 100, bool translated = false) {
        auto* go = engine::GameObject::Create("Bubble");
        auto* body = engine::GameObject::Create("Body", go->transform());
        auto* cloud = engine::GameObject::Create("Cloud", body->transform());
        auto* layout = cloud->AddComponent<engine::LayoutElement>();
        layout->setPreferredWidth(cloudWidth);
        auto* label = engine::GameObject::Create("Price", body->transform())->AddComponent<engine::Text>();
        auto* check =
            engine::GameObject::Create("Check", body->transform())->AddComponent<engine::CanvasGroup>();
        auto* button =
            engine::GameObject::Create("Button", body->transform())->AddComponent<engine::Button>();
        light = engine::GameObject::Create("Light", button->transform());
        light->SetActive(false);
        minimized = engine::GameObject::Create("Min", body->transform());
        maximized = engine::GameObject::Create("Max", body->transform());
        view = go->AddComponent<QuestView>();
        view->bodyRectTransform = body->transform();
        view->cloudLayoutElement = layout;
        view->currencyAmountLabel = label;
        view->checkmark = check;
        view->mainButton = button;
        view->buttonLightVFX = light->transform();
        view->minimizedState = minimized;
        view->maximizedState = maximized;
        view->isRedesign = redesign;
        if (translated) view->localizationProxy = go->AddComponent<tolvanne::LocalizationProxy>();
        view->questScaleAnimationTime = 0.5f;
        view->questbounceAnimationTime = 0.5f;
        view->yMovementRangeQuest = 20;
        view->questBounceDelayTime = 0.25f;
        view->bounceStartDelay = 0.1f;
        view->buttonLightVFXAnimationTime = 0.5f;
        view->buttonLightVFXDelay = 1;
        // One frame passes before Initialize, so the components have started by then.
        e.RunFrame(kDt);
        // At x 540 the default cloud is far from both edges and is not shifted. Taps are recorded
        // as map and building, here {0, 3}, and 125 is the price that the label tests expect.
        view->Initialize(0, 3, {540, 700}, "ignored", 125, [this](int m, int b) { taps.push_back({m, b}); });
        return view;
    }
    // The bounce moves the body inside the bubble, while growing and shrinking scale the bubble
    // itself, so the two are read from different transforms.
    float BodyY() const { return view->bodyRectTransform->localPosition().y; }
    float Scale() const { return view->transform()->localScale().x; }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kDt) e.RunFrame(kDt);
    }

    engine::LogCapture log;
    engine::Engine e;
    QuestView* view = nullptr;
    engine::GameObject* light = nullptr;
    engine::GameObject* minimized = nullptr;
    engine::GameObject* maximized = nullptr;
    std::vector<std::pair<int, int>> taps;
};

// The centre may come no closer to an edge than half the cloud plus 50. For width 100 that is 100,
// so 40 becomes 100 and 1050 becomes 1080 - 100 = 980; for width 200 it is 150, so 1030 becomes
// 930; for width 300 it is 200, so -20 becomes 200. The height is left as given.
TEST_F(QuestViewTest, InitializeKeepsTheCloudFiftyPixelsInsideTheScreen) {
    struct Case {
        float x, width, expected;
    };
    for (const Case& c : {Case{540, 100, 540}, Case{40, 100, 100}, Case{100, 100, 100}, Case{1050, 100, 980},
                          Case{1030, 200, 930}, Case{-20, 300, 200}}) {
        Make(false, c.width);
        view->Initialize(1, 2, {c.x, 333}, "", 7, nullptr);
        EXPECT_FLOAT_EQ(view->transform()->position().x, c.expected) << c.x << " w " << c.width;
        EXPECT_FLOAT_EQ(view->transform()->position().y, 333);
    }
    // Initialize may be called again on a bubble in use: the 7 has replaced the 125 from Make.
    EXPECT_EQ(view->currencyAmountLabel->text(), "7");
    EXPECT_FLOAT_EQ(light->transform()->localPosition().x, -240);
}

TEST_F(QuestViewTest, SetPositionPutsTheBodyBackAtItsStartHeight) {
    Make();
    // Stands for a body caught in mid-bounce. Placement resets only its height, so the sideways 3
    // must survive.
    view->bodyRectTransform->setLocalPosition({3, 9, 0});
    view->SetPosition({200, 400, 0});
    EXPECT_FLOAT_EQ(view->transform()->position().x, 200);
    EXPECT_FLOAT_EQ(view->CurrentYPosition(), 400);
    EXPECT_FLOAT_EQ(BodyY(), 0);
    EXPECT_FLOAT_EQ(view->bodyRectTransform->localPosition().x, 3);
}

// The refresh may come with every coin change, so repeating the same state must not restart
// anything.
TEST_F(QuestViewTest, AffordableLookStartsOnceAndStopsCleanly) {
    Make();
    view->RefreshState(false);  // never bounced: only the checkmark goes
    EXPECT_FLOAT_EQ(view->checkmark->alpha(), 0);
    EXPECT_FALSE(view->DoesBubbleBounce());

    view->RefreshState(true);
    EXPECT_FLOAT_EQ(view->checkmark->alpha(), 1);
    EXPECT_TRUE(view->DoesBubbleBounce());
    EXPECT_TRUE(light->activeSelf());
    // By 1.3 s the light is past its 1 s delay and inside the 0.5 s sweep, and the body is in its
    // bounce. A restart would put the light back at -240 and show up below.
    Run(1.3);
    const float yBefore = BodyY();
    const float lightBefore = light->transform()->localPosition().x;
    view->RefreshState(true);  // already running: the legs go on where they were
    EXPECT_FLOAT_EQ(BodyY(), yBefore);
    EXPECT_FLOAT_EQ(light->transform()->localPosition().x, lightBefore);
    EXPECT_GT(lightBefore, -240);

    // Stopping treats the two parts differently: the light goes back to its start and is switched
    // off, while the body stays at the height it had reached.
    view->RefreshState(false);
    EXPECT_FALSE(view->DoesBubbleBounce());
    EXPECT_FALSE(light->activeSelf());
    EXPECT_FLOAT_EQ(light->transform()->localPosition().x, -240);
    const float kept = BodyY();
    Run(1);
    EXPECT_FLOAT_EQ(BodyY(), kept);  // the body stays until the next placement
}

// Tests the two conditions one after the other. Show(false) makes the bubble active again, so in
// the second half only the missing checkmark can be the cause.
TEST_F(QuestViewTest, InactiveOrCheckmarkLessBubbleIgnoresRefresh) {
    Make();
    view->Hide();
    view->RefreshState(true);
    EXPECT_FALSE(view->DoesBubbleBounce());
    view->Show(false);
    view->checkmark = nullptr;
    view->RefreshState(true);
    EXPECT_FALSE(view->DoesBubbleBounce());
}

// Runs of equal values in a per-frame trace: (value, frames).
std::vector<std::pair<float, int>> Runs(const std::vector<float>& trace) {
    std::vector<std::pair<float, int>> runs;
    for (float v : trace) {
        // Each value is compared with the first of its run, not with its neighbour, so a slow
        // drift cannot stretch a run without end.
        if (!runs.empty() && std::fabs(runs.back().first - v) < 1e-3f)
            ++runs.back().second;
        else
            runs.push_back({v, 1});
    }
    return runs;
}

// The body swings 10 px either side of its start height, half of the 20 px range each way. Only
// the bottom has a pause, so the length of the hold tells the two ends apart.
TEST_F(QuestViewTest, BounceLegsGoDownPauseUpThenStraightDown) {
    Make();
    view->RefreshState(true);
    // Start delay 0.1 s, legs of 0.5 s (10 frames) over a 20 px range, 0.25 s pause at the bottom.
    std::vector<float> trace;
    // 100 frames are 5 s. Four turning points need about 0.1 + 0.5 + 0.25 + 0.5 + 0.5 + 0.25 + 0.5
    // = 2.6 s.
    for (int i = 0; i < 100; ++i) {
        e.RunFrame(kDt);
        trace.push_back(BodyY());
    }
    EXPECT_FLOAT_EQ(trace[0], 0);  // still waiting
    const auto runs = Runs(trace);
    std::vector<std::pair<float, int>> ends;  // the turning points with how long they hold
    for (const auto& r : runs)
        if (std::fabs(std::fabs(r.first) - 10) < 1e-3f) ends.push_back(r);
    ASSERT_GE(ends.size(), 4u);
    // Even entries are the bottom, odd ones the top. The 0.25 s pause is 5 frames, and the frame
    // that arrives there makes 6.
    for (std::size_t i = 0; i < 4; ++i) {
        const bool bottom = i % 2 == 0;
        EXPECT_FLOAT_EQ(ends[i].first, bottom ? -10 : 10) << i;
        if (bottom)
            EXPECT_GE(ends[i].second, 6) << "a pause at the bottom";
        else
            EXPECT_LE(ends[i].second, 2) << "no pause at the top";
    }
    for (float y : trace) {
        EXPECT_GE(y, -10.001f);
        EXPECT_LE(y, 10.001f);
    }
}

// The 6 s of the trace hold the first wait of 1 s, a sweep of 0.5 s, the pause of 1 s and the
// start of the next sweep.
TEST_F(QuestViewTest, LightSweepsThenJumpsBackAndPauses) {
    Make();
    view->RefreshState(true);
    std::vector<float> trace;
    for (int i = 0; i < 120; ++i) {
        e.RunFrame(kDt);
        trace.push_back(light->transform()->localPosition().x);
    }
    const auto runs = Runs(trace);
    ASSERT_GE(runs.size(), 3u);
    EXPECT_FLOAT_EQ(runs[0].first, -240);
    // One second is 20 frames; asking for 18 leaves room for the frames at either end of the wait.
    EXPECT_GE(runs[0].second, 18);  // the first second's wait
    // The sweep climbs to the finish, then the light is back at the start for the pause.
    std::size_t finish = 0;
    while (finish < runs.size() && std::fabs(runs[finish].first - 260) > 1e-3f) ++finish;
    // Also fails when the finish at 260 was not found, since the search then ends at the size of
    // the list. It guards the index used below.
    ASSERT_LT(finish + 1, runs.size());
    for (std::size_t i = 1; i < finish; ++i) EXPECT_GT(runs[i].first, runs[i - 1].first);
    EXPECT_FLOAT_EQ(runs[finish + 1].first, -240);
    EXPECT_GE(runs[finish + 1].second, 18);  // a one-second pause
    ASSERT_LT(finish + 2, runs.size());
    EXPECT_GT(runs[finish + 2].first, -240);  // and the next sweep
}

// Covers growing, shrinking and the switch between them. A show during the grow is ignored, and
// the shrink keeps the bubble active until it has ended.
TEST_F(QuestViewTest, GrowAndShrink) {
    Make();
    view->SetPosition({300, 800, 0});
    view->Show(true);
    EXPECT_TRUE(view->IsScaleUpAnimating());
    EXPECT_LT(Scale(), 0.3f);
    Run(0.2);
    const float mid = Scale();
    view->Show(true);  // no restart while growing
    EXPECT_FLOAT_EQ(Scale(), mid);
    // 0.2 + 0.35 = 0.55 s, just past the 0.5 s grow. The test allows one more frame before it
    // expects the animating flag to be cleared.
    Run(0.35);
    EXPECT_FLOAT_EQ(Scale(), 1);
    e.RunFrame(kDt);
    EXPECT_FALSE(view->IsScaleUpAnimating());

    view->AnimatedHide();
    EXPECT_TRUE(view->gameObject()->activeSelf());
    // At 0.45 s the shrink is nearly done, at 0.65 s it is over: the scale rests at 0.1 and the
    // object is switched off.
    Run(0.45);
    EXPECT_LT(Scale(), 0.3f);
    Run(0.2);
    EXPECT_FLOAT_EQ(Scale(), 0.1f);
    EXPECT_FALSE(view->gameObject()->activeSelf());

    // Hidden mid-grow, the next show grows again.
    view->Show(true);
    Run(0.1);
    // Hide has to end the grow as well. If it left the animation marked as running, the next show
    // would be taken for a repeat and ignored.
    view->Hide();
    view->Show(true);
    EXPECT_TRUE(view->IsScaleUpAnimating());
}

TEST_F(QuestViewTest, StatesAndTaps) {
    Make();
    EXPECT_FALSE(view->IsMaximized());
    // Switched on by hand to make a no-op visible: if Minimize acted on a bubble that is already
    // minimised, it would switch this object off.
    maximized->SetActive(true);
    view->Minimize();  // starts minimised: nothing happens
    EXPECT_TRUE(maximized->activeSelf());
    view->Maximize();
    EXPECT_TRUE(view->IsMaximized());
    EXPECT_TRUE(maximized->activeSelf());
    EXPECT_FALSE(minimized->activeSelf());
    view->Maximize();
    EXPECT_TRUE(view->IsMaximized());
    view->Minimize();
    EXPECT_FALSE(view->IsMaximized());
    EXPECT_TRUE(minimized->activeSelf());
    EXPECT_FALSE(maximized->activeSelf());

    // Three presses but two recorded taps: the one made while clicks are off is dropped, not held
    // back until they are allowed again.
    view->mainButton->Press();
    view->DontAllowClickOn();
    EXPECT_FALSE(view->IsClickable());
    view->mainButton->Press();
    view->AllowClickOn();
    view->mainButton->Press();
    EXPECT_EQ(taps, (std::vector<std::pair<int, int>>{{0, 3}, {0, 3}}));
}

// Neither the 125 from Make nor the 900 given here may reach the label of a redesign bubble.
TEST_F(QuestViewTest, RedesignBubbleShowsTheChangeWordNotAPrice) {
    Make(true);
    EXPECT_EQ(view->currencyAmountLabel->text(), "Change");
    view->Initialize(0, 1, {540, 500}, "", 900, nullptr);
    EXPECT_EQ(view->currencyAmountLabel->text(), "Change");
}

// The language is set before the bubbles are made, so the first check covers the label at start
// and the later ones the change while running.
TEST_F(QuestViewTest, RedesignLabelFollowsTheLanguageAndAQuestBubbleKeepsItsPrice) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "tolvanne_quest_view_terms";
    fs::create_directories(dir);
    // One small term file per language. The French one has no entry for the key, which brings out
    // the fallback word.
    std::ofstream(dir / "en.json") << R"({"name": "English", "terms": {"Settings/CHANGE": "Restyle"}})";
    std::ofstream(dir / "de.json") << R"({"name": "German", "terms": {"Settings/CHANGE": "Ändern"}})";
    std::ofstream(dir / "fr.json") << R"({"name": "French", "terms": {}})";
    auto& terms = tolvanne::LocalizationAsset::Main();
    terms.SetSourceFolder(dir.string());
    terms.SetCurrentLanguage("English");

    auto* redesign = Make(true, 100, true);  // started: the redesign bubble applied the current language
    // Given a localization proxy too, so the unchanged price shows that a language change leaves
    // quest bubbles alone even when they could translate.
    auto* quest = Make(false, 100, true);
    EXPECT_EQ(redesign->currencyAmountLabel->text(), "Restyle");
    ASSERT_TRUE(tolvanne::LocalizationController::TrySetLanguage("German"));
    EXPECT_EQ(redesign->currencyAmountLabel->text(), "Ändern");
    EXPECT_EQ(quest->currencyAmountLabel->text(), "125");
    ASSERT_TRUE(tolvanne::LocalizationController::TrySetLanguage("French"));
    EXPECT_EQ(redesign->currencyAmountLabel->text(), "Change");  // no translation: the fallback
    // The frame lets the destruction finish. The language change after it would call into the
    // destroyed bubble if that were still listening.
    engine::Object::Destroy(redesign->gameObject());
    e.RunFrame(kDt);
    ASSERT_TRUE(tolvanne::LocalizationController::TrySetLanguage("English"));  // no listener left behind

    // The terms object is shared, so its folder is cleared before the files go. The error code
    // overload of remove_all reports failure without throwing, so a folder that cannot be removed
    // does not fail the test.
    terms.SetSourceFolder({});
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
