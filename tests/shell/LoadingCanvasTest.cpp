/*
 * Runs the loading canvas on a live engine and checks its tip text and its closing fade. The
 * fixture writes two small language files to a temporary folder, points the shared
 * LocalizationAsset at them and builds a canvas with a body, a tip and a fade cover. The tests
 * then seed the random generator, switch languages or step frames of 0.1 s, and read the text, the
 * alpha and the active flags. The asset outlives the fixture, so the destructor clears its source
 * folder before deleting the files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Random.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/services/LocalizationAsset.h"
#include "framework/services/LocalizationController.h"
#include "shell/FadeOutController.h"
#include "shell/LoadingSceneCanvasController.h"
#include "shell/LoadingSceneEndAnimation.h"

using namespace tolvanne;
namespace fs = std::filesystem;

namespace {

// Two languages whose tips tell which tip and language were drawn; "German" lacks tip 29.
class LoadingCanvasTest : public ::testing::Test {
protected:
    LoadingCanvasTest() {
        engine::Debug::SetEchoToStderr(false);
        dir =
            fs::temp_directory_path() /
            ("tolvanne_tips_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir);
        std::string en = R"({"name": "English", "terms": {)", de = R"({"name": "German", "terms": {)";
        // Keys run from 0 to 29, the same span as the Range(0, 30) draw in the first test.
        for (int i = 0; i < 30; ++i) {
            en += (i ? "," : "") + std::string("\"loading tips/LOADING_TIP_") + std::to_string(i) +
                  "\": \"en " + std::to_string(i) + "\"";
            // The comma depends on the index alone, so the list stays valid JSON only because the
            // skipped tip is the last one.
            if (i < 29)
                de += (i ? "," : "") + std::string("\"loading tips/LOADING_TIP_") + std::to_string(i) +
                      "\": \"de " + std::to_string(i) + "\"";
        }
        // The temporary stream closes at the end of the statement, so each file is complete on
        // disk before the asset is pointed at the folder.
        std::ofstream(dir / "en.json") << en << "}}";
        std::ofstream(dir / "de.json") << de << "}}";
        LocalizationAsset::Main().SetSourceFolder(dir.string());
        LocalizationAsset::Main().SetCurrentLanguage("English");

        canvas = engine::GameObject::Create("LoadingCanvas");
        body = engine::GameObject::Create("Body", canvas->transform());
        auto* tipObject = engine::GameObject::Create("Tip", body->transform());
        auto* fadeObject = engine::GameObject::Create("Fade", canvas->transform());
        e.BeginLifecycleBatch();
        tip = tipObject->AddComponent<engine::Text>();
        controller = canvas->AddComponent<LoadingSceneCanvasController>();
        controller->loadingSceneMainCanvas = canvas;
        controller->loadingSceneBody = body;
        controller->tipText = tip;
        cover = fadeObject->AddComponent<engine::CanvasGroup>();
        auto* fade = fadeObject->AddComponent<FadeOutController>();
        fade->fade = cover;
        // With frames of 0.1 s a fade of 0.25 s is over in the third frame; the frame counts in
        // the end animation test depend on this.
        fade->defaultFadeTime = 0.25f;
        e.EndLifecycleBatch();
    }
    ~LoadingCanvasTest() override {
        LocalizationAsset::Main().SetSourceFolder({});
        // The overload with an error code does not throw for file system errors; an exception
        // leaving a destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    engine::Engine e;
    fs::path dir;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* body = nullptr;
    engine::Text* tip = nullptr;
    engine::CanvasGroup* cover = nullptr;
    LoadingSceneCanvasController* controller = nullptr;
};

TEST_F(LoadingCanvasTest, ShowsARandomTipAtStartAndANewOneOnEveryLanguageChange) {
    // The test makes the first draw itself, then seeds again so that the controller's draw in the
    // first frame gives the same number.
    engine::Random::InitState(11);
    const int first = engine::Random::Range(0, 30);
    engine::Random::InitState(11);
    e.RunFrame(0.1);
    EXPECT_EQ(tip->text(), "en " + std::to_string(first));
    EXPECT_EQ(controller->tip, tip->text());

    std::set<std::string> drawn;
    for (int i = 0; i < 40; ++i) {
        // Even rounds pick German and odd ones English, so every call is a real change from the
        // English start.
        ASSERT_TRUE(LocalizationController::TrySetLanguage(i % 2 ? "English" : "German"));
        drawn.insert(tip->text());
        // Empty text is allowed because German may draw tip 29; rfind with position 0 tests for a
        // prefix.
        EXPECT_TRUE(tip->text().empty() || tip->text().rfind(i % 2 ? "en " : "de ", 0) == 0) << tip->text();
    }
    EXPECT_GT(drawn.size(), 10u);  // drawn anew each time, from all 30
}

TEST_F(LoadingCanvasTest, TipWithoutTranslationLeavesTheTextEmpty) {
    engine::Random::InitState(5);
    e.RunFrame(0.1);
    ASSERT_TRUE(LocalizationController::TrySetLanguage("German"));
    // Setting German again draws a new tip although the language stays the same. Missing tip 29 in
    // 300 draws has a chance of about 4 in 100,000, and the seed fixes the outcome.
    for (int i = 0; i < 300 && !tip->text().empty(); ++i) LocalizationController::TrySetLanguage("German");
    EXPECT_EQ(tip->text(), "");
    EXPECT_EQ(controller->tip, "");
}

TEST_F(LoadingCanvasTest, EndAnimationFadesOutDropsTheBodyFadesInAndSwitchesTheCanvasOff) {
    e.RunFrame(0.1);
    cover->setAlpha(0);
    engine::GameObject::Create("End")->AddComponent<LoadingSceneEndAnimation>();
    e.RunFrames(5, 0.1);  // starts, then waits five frames
    EXPECT_FLOAT_EQ(cover->alpha(), 0.f);
    e.RunFrame(0.1);
    EXPECT_GT(cover->alpha(), 0.f);
    // The body must go while the cover hides it, and the canvas must stay active because the cover
    // is its child and still has to fade.
    e.RunFrames(3, 0.1);  // dark: the body goes, the fade-in begins
    EXPECT_FALSE(body->activeSelf());
    EXPECT_TRUE(canvas->activeSelf());
    EXPECT_LT(cover->alpha(), 1.f);
    e.RunFrames(3, 0.1);
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_FLOAT_EQ(cover->alpha(), 0.f);
}

}  // namespace
