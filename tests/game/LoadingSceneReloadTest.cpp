/*
 * Starts the game from its first scene to the game scene, asks for a cloud save, loads the loading
 * scene again and compares the root objects of both runs. The fixture resets the process-wide
 * state (core, native bridge, remote values, save manager) before the first scene loads, since
 * that scene starts using it at once. A separate test checks the table of save modules for
 * consistent ids and priorities.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/diag/Debug.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/NativeDevice.h"
#include "engine/native/PrivacyPopupClass.h"
#include "engine/remoteconfig/RemoteConfigClass.h"
#include "framework/remoteconfig/devtools/DevToolsConfig.h"
#include "framework/save/SaveLoadManager.h"
#include "game/adapters/GameAssets.h"
#include "game/adapters/GameSaveModules.h"
#include "game/scenes/GameScenes.h"
#include "services/core/Core.h"
#include "support/LocalBackend.h"

using namespace tolvanne;

namespace {

class LoadingSceneReloadTest : public ::testing::Test {
protected:
    LoadingSceneReloadTest() {
        // A run of an earlier test in this process is forgotten, as a new process would start.
        Palvorn::Core::ForgetRun();
        engine::Debug::SetEchoToStderr(false);
        engine::NativeBridge::Reset();
        engine::NativeDevice::RegisterPlatformClasses();
        engine::NativeBridge::Attach(e);
        engine::RemoteConfigClass::Reset();
        engine::RemoteConfigClass::SetValue("DevToolsConfig",
                                            R"({"logsViewerEnabled":false,"skipTask":true})");
        SaveLoadManager::ResetSharedState();
        GameScenes::RegisterAll(e.scenes());
        e.scenes().LoadSceneNow(GameScenes::FirstScene());
    }
    ~LoadingSceneReloadTest() override {
        SaveLoadManager::ResetSharedState();
        engine::RemoteConfigClass::Reset();
        engine::PrivacyPopupClass::Reset();
        engine::NativeBridge::Reset();
    }
    // Frames (with the platform's few real milliseconds per answer) until the game scene's
    // modules have been rebuilt.
    bool RunUntilRebuilt() {
        // At most 900 frames of 1/60 s, which is 15 seconds of game time. The sleep gives answers
        // from other threads real time to arrive; a run that never gets there returns false
        // instead of hanging.
        for (int i = 0; i < 900; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            e.RunFrame(1.0 / 60);
            if (SaveLoadManager::InitialSaveLoaded() &&
                e.scenes().GetActiveScene().name() == GameScenes::kGame)
                return true;
        }
        return false;
    }
    // Names of every object of every loaded scene with their counts.
    std::multiset<std::string> Roots() const {
        // A multiset keeps repeated names, so a second root with the same name makes the
        // comparison fail.
        std::multiset<std::string> names;
        for (engine::GameObject* go : e.AllRootObjects()) names.insert(go->name());
        return names;
    }

    // Declaration order matters: backend is built from e, and log comes first so that it outlives
    // both.
    engine::LogCapture log;
    engine::Engine e;
    backendtest::LocalBackend backend{e};
};

TEST_F(LoadingSceneReloadTest, StartUpAppliesRemoteValuesAndAReloadDuplicatesNothing) {
    ASSERT_TRUE(RunUntilRebuilt());
    EXPECT_TRUE(GameAssets::DevTools()->Inited());
    EXPECT_TRUE(GameAssets::DevTools()->GetSkipTaskEnable());
    EXPECT_TRUE(log.contains("New scene active, loading data!"));
    // The loading scene's manager lives on beside the game scene's.
    EXPECT_EQ(e.FindObjectsOfType<SaveLoadManager>().size(), 2u);
    const auto before = Roots();

    SaveLoadManager::SaveCloud();
    e.RunFrame(1.0 / 60);
    // The upload may still wait or may already have gone out within that one frame, so either
    // state passes.
    EXPECT_TRUE(SaveLoadManager::CloudUploadPending() || SaveLoadManager::CloudUploadCount() > 0);

    e.scenes().LoadScene(GameScenes::kLoading, engine::LoadSceneMode::Single);
    // Lets the requested load begin; otherwise the game scene of the first run could satisfy
    // RunUntilRebuilt at once.
    e.RunFrames(2);
    ASSERT_TRUE(RunUntilRebuilt());
    EXPECT_EQ(log.count(engine::LogType::Exception), 0u);
    e.RunFrames(2);
    EXPECT_EQ(Roots(), before);
    EXPECT_EQ(e.FindObjectsOfType<SaveLoadManager>().size(), 2u);
}

TEST(GameSaveModulesTable, IdsArePositiveAndUniquePerKindAndEachModuleHasOnePriority) {
    std::set<std::pair<int, int>> ids;
    for (const auto& row : GameSaveModules::Table()) {
        EXPECT_GT(row.id, 0) << row.module;
        // Ids need to be unique only within a kind: (0, 3) and (1, 3) can both stand, a second (0,
        // 3) makes insert return false.
        EXPECT_TRUE(ids.insert({static_cast<int>(row.kind), row.id}).second) << row.module;
        for (const auto& other : GameSaveModules::Table()) {
            if (std::string(other.module) != row.module) continue;
            EXPECT_EQ(other.priority, row.priority) << row.module;
            EXPECT_EQ(other.loadOnStart, row.loadOnStart) << row.module;
        }
    }
}

}  // namespace
