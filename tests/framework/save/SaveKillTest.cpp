#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "engine/TempFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/io/PlayerPrefs.h"
#include "framework/save/SaveLoadManager.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/save/SaveModuleFakes.h"
#include "support/KilledChild.h"

namespace {

using savetest::FakeModule;
using savetest::FakeProvider;
using tolvanne::SaveLoadManager;
using tolvanne::SaveLoadProxy;

// One run of the game's save side on a data folder: a manager, one module of each kind, a back
// end whose stored snapshot is given, the start-up and the rebuild.
struct GameRun {
    explicit GameRun(const std::string& folder, std::optional<std::string> server) {
        engine::Debug::SetEchoToStderr(false);
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::Open(folder);
        SaveLoadManager::ResetSharedState();
        e.clock().setUtcSeconds(1'800'000'000);
        auto* go = engine::GameObject::Create("SaveLoadManager");
        provider = go->AddComponent<FakeProvider>();
        provider->stored = std::move(server);
        manager = go->AddComponent<SaveLoadManager>();
        manager->provider = provider;
        e.BeginLifecycleBatch();
        auto* m = engine::GameObject::Create("Module");
        module = m->AddComponent<FakeModule>();
        auto* p = m->AddComponent<SaveLoadProxy>();
        p->saveClientIDLocal = 1;
        p->saveClientIDCloud = 2;
        e.EndLifecycleBatch();
        manager->BeginLoading(0, nullptr, nullptr);
        e.RunFrames(7);
    }
    ~GameRun() {
        SaveLoadManager::ResetSharedState();
        engine::PlayerPrefs::Close();
    }
    engine::Engine e;
    FakeProvider* provider = nullptr;
    SaveLoadManager* manager = nullptr;
    FakeModule* module = nullptr;
};

using testsupport::KilledAfter;

// Holds the snapshot writer before its first write for good, once the main thread knows it is there.
struct HeldWriter {
    std::mutex m;
    std::condition_variable cv;
    bool reached = false;
    HeldWriter() {
        SaveLoadManager::SetBeforeSnapshotWrite([this](const std::string&) {
            std::unique_lock lock(m);
            reached = true;
            cv.notify_all();
            cv.wait(lock, [] { return false; });
        });
    }
    void WaitUntilReached() {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return reached; });
    }
};

TEST(SaveKillTest, AKillRightAfterASaveRequestKeepsItsState) {
    struct Case {
        const char* name;
        bool local, cloud;
        bool written;  // killed once the writer has stored the capture, or while it holds it
    };
    for (const Case c : {Case{"local", true, false, true}, Case{"cloud", false, true, true},
                         Case{"both", true, true, true}, Case{"both, in the writer", true, true, false}}) {
        SCOPED_TRACE(c.name);
        enginetest::TempFolder folder;
        std::string server;
        {
            // A first run that uploads a snapshot, so the server holds an older state.
            GameRun first(folder.path(), std::nullopt);
            first.module->localState = "l-old";
            first.module->cloudState = "c-old";
            SaveLoadManager::SaveLocal();
            SaveLoadManager::SaveCloud();
            first.e.RunFrame(1.0 / 60);
            ASSERT_TRUE(first.provider->stored);
            server = *first.provider->stored;
        }
        KilledAfter([&] {
            GameRun run(folder.path(), server);
            // A sale: the board's record and the wallet change in one frame; the upload is due
            // only seconds later, in the same second of the clock as the last one.
            run.module->localState = "l-new";
            run.module->cloudState = "c-new";
            if (c.local) SaveLoadManager::SaveLocal();
            if (c.cloud) SaveLoadManager::SaveCloud();
            if (c.written) {
                run.e.RunFrame(1.0 / 60);
                SaveLoadManager::WaitForStoredSnapshots();
                return;
            }
            static HeldWriter held;  // the writer waits on it until the kill
            run.e.RunFrame(1.0 / 60);
            held.WaitUntilReached();
            raise(SIGKILL);  // before the run's end would wait for the writer
        });
        GameRun after(folder.path(), server);
        EXPECT_EQ(after.module->localState, c.local && c.written ? "l-new" : "l-old");
        EXPECT_EQ(after.module->cloudState, c.cloud && c.written ? "c-new" : "c-old");
    }
}

}  // namespace
