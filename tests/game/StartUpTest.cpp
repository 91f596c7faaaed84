#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/model/GameplayConfigurableSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/diag/Debug.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/NativeDevice.h"
#include "engine/native/PrivacyPopupClass.h"
#include "engine/platform/Application.h"
#include "engine/remoteconfig/RemoteConfigClass.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/remoteconfig/devtools/DevToolsConfig.h"
#include "framework/services/AssetBundleController.h"
#include "game/adapters/GameAssets.h"
#include "game/scenes/GameScenes.h"
#include "meta/MapBundleContent.h"
#include "meta/MapConfig.h"
#include "services/core/Core.h"
#include "support/LocalBackend.h"

using namespace tolvanne;

namespace {

class StartUpTest : public ::testing::Test {
protected:
    StartUpTest() : StartUpTest(false) {}
    // A development build keeps the developer objects; the default is a player's build.
    explicit StartUpTest(bool development) {
        engine::Application::settings().isDevelopmentBuild = development;
        // A run of an earlier test in this process is forgotten, as a new process would start.
        Palvorn::Core::ForgetRun();
        engine::Debug::SetEchoToStderr(false);
        // The device's platform classes, as the hosts register them.
        engine::NativeBridge::Reset();
        engine::NativeDevice::RegisterPlatformClasses();
        engine::NativeBridge::Attach(e);
        // The remote-configuration platform serves a value, so its first fetch loads.
        engine::RemoteConfigClass::Reset();
        engine::RemoteConfigClass::SetValue("test_bv_tv", "1");
        GameScenes::RegisterAll(e.scenes());
        e.scenes().LoadSceneNow(GameScenes::FirstScene());
    }

    // Index of the first log line containing text at or after from, or -1.
    int LineIndex(const std::string& text, int from = 0) const {
        const auto lines = log.messages();
        for (int i = from; i < static_cast<int>(lines.size()); ++i)
            if (lines[static_cast<size_t>(i)].find(text) != std::string::npos) return i;
        return -1;
    }
    template <class T>
    T* Find(const char* path) {
        engine::GameObject* go = engine::GameObject::Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }

    ~StartUpTest() override {
        engine::Application::settings().isDevelopmentBuild = false;
        engine::PrivacyPopupClass::Reset();
        engine::RemoteConfigClass::Reset();
        engine::NativeBridge::Reset();
    }

    engine::LogCapture log;
    engine::Engine e;
    backendtest::LocalBackend backend{e};
};

TEST_F(StartUpTest, LoadingSceneShowsTipBarAndFadeThenRunsTheStagesIntoTheGameScene) {
    e.RunFrames(4);  // the login's answer comes a frame after it was sent
    auto* tip = Find<engine::Text>("LoadingCanvas/Body/Tip");
    ASSERT_TRUE(tip);
    EXPECT_FALSE(tip->text().empty());
    auto* cover = Find<engine::CanvasGroup>("LoadingCanvas/Fade");
    ASSERT_TRUE(cover);
    auto* bar = Find<engine::Slider>("LoadingCanvas/Body/ProgressBar");
    ASSERT_TRUE(bar);

    // Stage lines in order: the backend login and the sign-in, then remote configuration and the
    // cloud snapshot (the remote values come with a later poll, a second apart), then the content
    // bundles, then the fade, then the game scene.
    // The platform answers a fetch on its own thread after a few real milliseconds.
    for (int i = 0; i < 600 && LineIndex("[FirebaseRC::Core] Fetched!") < 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        e.RunFrame(1.0 / 60);
    }
    e.RunFrames(2);
    int at = 0;
    for (const char* line :
         {"[DEBUG] Starting to load game", "[IMPORTANT] Start loading stage: PlayfabManager | 0/5",
          "[IMPORTANT] Start loading stage: AppleGameKitWrapper | 0/5",
          "[IMPORTANT] SUCCESS loading stage: 1 | 0/5",
          "[PlayfabManager]: Player is logged into PlayFab with id",
          "[IMPORTANT] SUCCESS loading stage: 0 | 0/5",
          "[IMPORTANT] Start loading stage: RemoteConfigInitializer | 1/5",
          "[IMPORTANT] Start loading stage: SaveLoadManager | 1/5", "[FirebaseRC::Core] Fetched!",
          "[IMPORTANT] Start loading stage: AssetBundleController | 2/5"}) {
        at = LineIndex(line, at);
        ASSERT_GE(at, 0) << line;
    }
    // The bundles wait half a second for the core's remote configuration, then download on the
    // client's threads.
    for (int i = 0; i < 600 && LineIndex("[IMPORTANT] SUCCESS loading stage: 0 | 2/5") < 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        e.RunFrame(1.0 / 60);
    }
    for (const char* line : {"[IMPORTANT] SUCCESS loading stage: 0 | 2/5",
                             "[IMPORTANT] Start loading stage: FadeOutController | 3/5"}) {
        at = LineIndex(line, at);
        ASSERT_GE(at, 0) << line;
    }
    EXPECT_LT(LineIndex("Loading sequence finished"), 0);

    e.RunFor(1.5);  // the fade darkens the screen
    at = 0;
    for (const char* line :
         {"[IMPORTANT] SUCCESS loading stage: 0 | 3/5", "[IMPORTANT] Start loading stage: SceneManager | 4/5",
          "[IMPORTANT] SUCCESS loading stage: 0 | 4/5", "Loading sequence finished"}) {
        at = LineIndex(line, at);
        ASSERT_GE(at, 0) << line;
    }
    EXPECT_FLOAT_EQ(bar->value(), 1.f);
    EXPECT_EQ(e.scenes().GetActiveScene().name(), "Game");
    EXPECT_FALSE(e.scenes().GetSceneByName("LoadingScene").isLoaded());
    EXPECT_TRUE(engine::GameObject::Find("GameCanvas"));
    EXPECT_TRUE(engine::GameObject::Find("TimerController"));
    EXPECT_TRUE(engine::GameObject::Find("UnifiedTime"));
    // The board's map list reads the maps the content bundles brought.
    GameplayConfigurableSettings* design = GameAssets::GameplaySettings();
    ASSERT_TRUE(design->loadedMapsSource);
    const auto bundled = std::make_shared<MapConfig>();
    MapBundleContent::LoadedMaps.push_back(bundled);
    const auto listed = design->loadedMapsSource();
    MapBundleContent::LoadedMaps.pop_back();
    EXPECT_NE(std::find(listed.begin(), listed.end(), bundled), listed.end());

    e.RunFor(3.0);                                            // the closing fade out and in
    EXPECT_FALSE(engine::GameObject::Find("LoadingCanvas"));  // switched off
    EXPECT_FLOAT_EQ(cover->alpha(), 0.f);
    // The one error: the privacy popup takes its plain texts while there is no localization service;
    // beside it the sample tutorial's second step on the timed chest's trigger is refused, as meant.
    for (const auto& entry : log.entries()) {
        if (entry.type != engine::LogType::Error) continue;
        if (entry.message.rfind("2, OnFirstTimedChest, 511, ", 0) == 0) continue;
        EXPECT_NE(entry.message.find("There is no Localization module in the project."), std::string::npos)
            << entry.message;
    }
    EXPECT_EQ(log.count(engine::LogType::Exception), 0u);
}

class DevelopmentStartUpTest : public StartUpTest {
protected:
    DevelopmentStartUpTest() : StartUpTest(true) {}
};

TEST_F(DevelopmentStartUpTest, RemoteDeveloperSwitchShowsTheLogViewerWithTheConsoleLines) {
    e.RunFrames(2);
    EXPECT_FALSE(engine::GameObject::Find("DevTools/LogsViewer"));
    ASSERT_TRUE(GameAssets::DevTools()->Deserialize(R"({"logsViewerEnabled": true})"));
    e.RunFrame(1.0 / 60);
    auto* lines = Find<engine::Text>("DevTools/LogsViewer/Lines");
    ASSERT_TRUE(lines);
    EXPECT_NE(lines->text().find("[IMPORTANT] Start loading stage: PlayfabManager | 0/5"), std::string::npos);
    e.RunFor(5.0);  // it stays through the change of scenes
    EXPECT_TRUE(engine::GameObject::Find("DevTools/LogsViewer"));
}

TEST_F(StartUpTest, APlayersBuildKeepsTheLogViewerOffWhateverTheRemoteSwitchSays) {
    e.RunFrames(2);
    ASSERT_TRUE(GameAssets::DevTools()->Deserialize(R"({"logsViewerEnabled": true})"));
    e.RunFor(5.0);
    EXPECT_FALSE(engine::GameObject::Find("DevTools"));
    EXPECT_FALSE(engine::GameObject::Find("DevTools/LogsViewer"));
}

}  // namespace
