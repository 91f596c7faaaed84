#include <gtest/gtest.h>

#include <string>

#include "engine/TempFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/io/PlayerPrefs.h"
#include "framework/save/SaveLoadManager.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/save/SaveModuleFakes.h"

namespace {

using savetest::FakeModule;
using savetest::FakeProvider;
using tolvanne::SaveLoadManager;
using tolvanne::SaveLoadProxy;

class SaveLoadManagerTest : public ::testing::Test {
protected:
    SaveLoadManagerTest() {
        engine::Debug::SetEchoToStderr(false);
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::Open(folder.path());
        SaveLoadManager::ResetSharedState();
        savetest::Journal().clear();
    }
    ~SaveLoadManagerTest() override {
        SaveLoadManager::ResetSharedState();
        engine::PlayerPrefs::Close();
    }

    SaveLoadManager* MakeManager() {
        auto* go = engine::GameObject::Create("SaveLoadManager");
        provider = go->AddComponent<FakeProvider>();
        auto* m = go->AddComponent<SaveLoadManager>();
        m->provider = provider;
        return m;
    }
    // A module object with its proxy (ids for both kinds).
    FakeModule* MakeModule(int localId, int cloudId, int priority, bool loadOnStart = true) {
        engine::Engine::Current()->BeginLifecycleBatch();
        auto* go = engine::GameObject::Create("Module");
        auto* m = go->AddComponent<FakeModule>();
        m->localId = localId;
        m->cloudId = cloudId;
        auto* p = go->AddComponent<SaveLoadProxy>();
        p->saveClientIDLocal = localId;
        p->saveClientIDCloud = cloudId;
        p->priority = priority;
        p->loadOnStart = loadOnStart;
        engine::Engine::Current()->EndLifecycleBatch();
        return m;
    }
    // Download, first proxy start and the rebuild five frames later.
    void StartUp(SaveLoadManager* m) {
        m->BeginLoading(0, nullptr, nullptr);
        e.RunFrames(7);
    }

    enginetest::TempFolder folder;
    engine::LogCapture log;
    engine::Engine e;
    FakeProvider* provider = nullptr;
};

TEST_F(SaveLoadManagerTest, RegistrationRefusals) {
    FakeModule* a = MakeModule(1, 1, 0);
    EXPECT_EQ(SaveLoadManager::LocalModules().size(), 1u);
    EXPECT_FALSE(SaveLoadManager::RegisterLocalSaveLoadingModule(1, 0, true, a));
    EXPECT_TRUE(
        log.contains("[SaveLoader] Trying to register client with ID 1 when it is already registered!"));
    EXPECT_FALSE(SaveLoadManager::RegisterCloudSaveLoadingModule(0, 0, true, a));
    EXPECT_TRUE(log.contains("[SaveLoader] Invalid ID! 0"));
    EXPECT_FALSE(SaveLoadManager::RegisterCloudSaveLoadingModule(-4, 0, true, a));
    EXPECT_TRUE(log.contains("[SaveLoader] Invalid ID! -4"));
    EXPECT_FALSE(SaveLoadManager::RegisterLocalSaveLoadingModule(2, 0, true, nullptr));
    EXPECT_TRUE(log.contains("[SaveLoader] Registering null client!"));
    EXPECT_EQ(SaveLoadManager::LocalModules().size(), 1u);
    EXPECT_EQ(SaveLoadManager::CloudModules().size(), 1u);
}

}  // namespace
