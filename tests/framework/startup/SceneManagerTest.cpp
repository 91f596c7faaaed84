/*
 * Checks loading the game scene in the background behind a loading scene, and a small component
 * that switches scenes when it starts. The loader waits three frames, then loads the scene but
 * holds back its activation until BeginLoading allows it. That call reports success at once, while
 * activation and the unloading of the loading scene follow in later frames. The tests therefore
 * run frames in small numbers and check the state between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "framework/startup/LoadNewScene.h"
#include "framework/startup/SceneManager.h"

using namespace tolvanne;

namespace {

class GameSceneLoadingTest : public ::testing::Test {
protected:
    GameSceneLoadingTest() {
        engine::Debug::SetEchoToStderr(false);
        // The builder runs inside LoadSceneNow, so loader is set before the event handlers are
        // added to it below.
        e.scenes().AddToBuild("LoadingScene", [this](engine::Scene) {
            loader = engine::GameObject::Create("SceneManager")->AddComponent<tolvanne::SceneManager>();
            // The build index of Game, which is the second scene added, counting from 0.
            loader->sceneID = 1;
            loader->loadSceneMode = engine::LoadSceneMode::Additive;
        });
        e.scenes().AddToBuild("Game", [](engine::Scene) { engine::GameObject::Create("Board"); });
        e.scenes().LoadSceneNow("LoadingScene");
        loader->onSceneLoadOperationStarted.Add(
            [this](int id) { events.push_back("started " + std::to_string(id)); });
        loader->onSceneLoadOperationProgress.Add([this](int id, float p) {
            events.push_back("progress " + std::to_string(id) + " " + std::to_string(p));
        });
        loader->onSceneLoadOperationCompleted.Add(
            [this](int id) { events.push_back("completed " + std::to_string(id)); });
    }

    bool gameLoaded() { return e.scenes().GetSceneByName("Game").isLoaded(); }
    bool loadingLoaded() { return e.scenes().GetSceneByName("LoadingScene").isLoaded(); }

    // Begins with id 7, unlike the scene id 1, so the recorded text shows which of the two each
    // callback receives.
    void Begin() {
        loader->BeginLoading(
            7, [this](int id) { events.push_back("success " + std::to_string(id)); },
            [this](int, ConnectionError) { events.push_back("failure"); });
    }

    engine::Engine e;
    tolvanne::SceneManager* loader = nullptr;
    std::vector<std::string> events;
};

TEST_F(GameSceneLoadingTest, HoldsTheGameSceneUntilBegunThenActivatesAndUnloadsTheLoadingScene) {
    e.RunFrames(30);
    ASSERT_TRUE(loader->asyncOperation());
    EXPECT_FALSE(gameLoaded());
    // A load that may not activate yet stops at 0.9, however many frames pass.
    EXPECT_FLOAT_EQ(loader->asyncOperation()->progress(), 0.9f);

    Begin();
    // No frame runs between Begin and this check: the four events are raised within the call,
    // before the scene is active.
    EXPECT_EQ(events,
              (std::vector<std::string>{"started 1", "progress 1 0.800000", "success 7", "completed 1"}));
    EXPECT_FALSE(gameLoaded());  // activation happens in the engine's next scene-load phase
    e.RunFrame(1.0 / 60);
    EXPECT_TRUE(gameLoaded());
    // The additive load leaves the loading scene active for one more frame; the next one unloads
    // it and makes Game the active scene.
    EXPECT_EQ(e.scenes().GetActiveScene().name(), "LoadingScene");
    e.RunFrame(1.0 / 60);
    EXPECT_FALSE(loadingLoaded());
    EXPECT_EQ(e.scenes().GetActiveScene().name(), "Game");
    EXPECT_TRUE(engine::GameObject::Find("Board"));
}

TEST_F(GameSceneLoadingTest, ActivationAllowedBeforeTheHeldLoadBeganIsKept) {
    // The permission has to be remembered, since there is no operation yet to apply it to.
    Begin();  // within the first three frames: no load has begun yet
    EXPECT_FALSE(loader->asyncOperation());
    e.RunFrames(8);
    EXPECT_TRUE(gameLoaded());
    EXPECT_FALSE(loadingLoaded());
    EXPECT_EQ(e.scenes().GetActiveScene().name(), "Game");
}

TEST_F(GameSceneLoadingTest, RestartedLoadReportsStartProgressAndCompletionThroughItsCallbacks) {
    std::vector<std::string> calls;
    loader->LoadSelectedSceneAsync(
        false, [&](int id) { calls.push_back("started " + std::to_string(id)); },
        [&](int, float) {
            // Collapses a run of progress reports into one entry, so the result does not depend on
            // how many frames the load takes.
            if (calls.empty() || calls.back() != "progress") calls.push_back("progress");
        },
        [&](int id) { calls.push_back("completed " + std::to_string(id)); });
    e.RunFrames(2);
    EXPECT_TRUE(calls.empty());  // three frames first
    e.RunFrames(10);
    EXPECT_EQ(calls, (std::vector<std::string>{"started 1", "progress"}));
    // Also releases the restarted load, whose completion then arrives through the callback given
    // to that call.
    Begin();
    e.RunFrames(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"started 1", "progress", "completed 1"}));
    EXPECT_TRUE(gameLoaded());
    EXPECT_TRUE(loadingLoaded());  // not asked to unload the active scene
}

TEST(LoadNewSceneTest, LoadsTheNamedSceneWhenItStarts) {
    engine::Engine e;
    e.scenes().AddToBuild("First", [](engine::Scene) {
        // The name is assigned after the component is added but before it starts, which is when it
        // is read.
        engine::GameObject::Create("Loader")->AddComponent<LoadNewScene>()->sceneName = "Second";
    });
    e.scenes().AddToBuild("Second", [](engine::Scene) { engine::GameObject::Create("There"); });
    e.scenes().LoadSceneNow("First");
    e.RunFrames(3);
    EXPECT_EQ(e.scenes().GetActiveScene().name(), "Second");
    // The load replaces the first scene instead of adding to it.
    EXPECT_FALSE(e.scenes().GetSceneByName("First").isLoaded());
}

}  // namespace
