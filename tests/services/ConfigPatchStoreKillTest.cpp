// Storing a permanent patch killed at any point: the next start runs on the patch stored before or
// on the new one, complete, never on neither.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ServiceCoreTestSupport.h"
#include "engine/io/PlayerPrefs.h"
#include "services/core/config/Config.h"
#include "services/core/config/ConfigTools.h"
#include "services/json/Json.h"

using Palvorn::Config;
using Palvorn::ConfigTools;
using Palvorn::Serialization::Json;

namespace {

// With an array of objects: the middle patch adds elements that the last one does without.
constexpr const char* kBuiltIn = R"({"a":{"b":"1","c":"3"},"d":"5","r":[{"id":"k"}]})";
const std::vector<std::string> kPatches = {
    R"({"a":{"b":"2"}})",
    R"({"a":{"c":"4"},"d":"6","r":[{"id":"k2"},{"id":"p","v":[{"n":"1"}]},{"id":"q"}]})",
    R"({"e":{"f":"7"},"a":{"b":"8"},"r":[{"id":"x"}]})"};
constexpr int kCutExit = 42;

// Memory the killed child and the test share.
struct Shared {
    std::atomic<int> committed{0};
    std::atomic<int> inflight{0};
    std::atomic<long> stores{0};
    std::atomic<long> storeMicros{0};  // how long the last store took
    char step[128] = {};
};

class PatchStoreKillTest : public ::testing::Test {
protected:
    PatchStoreKillTest() {
        folders.WriteBuiltIn(kBuiltIn);
        builtIn = Dump(std::make_shared<Config>(*Json::GetPropertyTreeFromJson(kBuiltIn)));
        for (const std::string& p : kPatches) {
            auto config = std::make_shared<Config>(*Json::GetPropertyTreeFromJson(kBuiltIn));
            config->Update(*Json::GetPropertyTreeFromJson(p));
            expected.push_back(Dump(config));
        }
        void* mem = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(mem, MAP_FAILED);
        shared = new (mem) Shared();
    }
    ~PatchStoreKillTest() override {
        ConfigTools::SetStoreStepHook({});
        munmap(shared, sizeof(Shared));
    }

    static std::string Dump(const std::shared_ptr<Config>& config) {
        return Json::GetJsonFromPropertyTree(*config);
    }

    // A new start: the preference store and the configuration are read again from the disk.
    std::string Restart() {
        engine::PlayerPrefs::Open(folders.dataPath());
        ConfigTools::ResetConfigCache();
        return Dump(ConfigTools::LoadConfig());
    }

    std::vector<std::string> DataFiles() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folders.dataPath()))
            if (!e.path().filename().string().starts_with(engine::PlayerPrefs::kFileName))
                names.push_back(e.path().filename().string());
        return names;
    }

    void ClearStore() {
        engine::PlayerPrefs::DeleteAll();
        for (const auto& e : std::filesystem::directory_iterator(folders.dataPath()))
            if (!e.path().filename().string().starts_with(engine::PlayerPrefs::kFileName))
                std::filesystem::remove(e.path());
        ConfigTools::ResetConfigCache();
    }

    // Runs `body` in a child process that ends without cleaning up; answers its wait status.
    template <class Body>
    pid_t StartChild(Body body) {
        engine::PlayerPrefs::Close();  // a database connection must not cross a fork
        const pid_t pid = fork();
        if (pid == 0) {
            body();
            _exit(0);
        }
        return pid;
    }

    static int Wait(pid_t pid) {
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        return status;
    }

    servicecoretest::ConfigFolders folders;
    std::string builtIn;
    std::vector<std::string> expected;  // what a start finds with each patch in force
    Shared* shared = nullptr;
};

TEST_F(PatchStoreKillTest, AStoreCutAfterAnyStepLeavesThePreviousPatchOrTheNewOneInForce) {
    for (const bool withPrevious : {false, true}) {
        int cuts = 0;
        for (int cutAt = 1;; ++cutAt) {
            SCOPED_TRACE(std::string(withPrevious ? "over a stored patch" : "over none") + ", cut at step " +
                         std::to_string(cutAt));
            ClearStore();
            if (withPrevious) ConfigTools::ApplyPatch(kPatches[0], true);
            const std::string previous = withPrevious ? expected[0] : builtIn;
            ASSERT_EQ(Restart(), previous);
            std::memset(shared->step, 0, sizeof(shared->step));
            const int status = Wait(StartChild([&] {
                int steps = 0;
                ConfigTools::SetStoreStepHook([&](std::string_view step) {
                    std::strncpy(shared->step, std::string(step).c_str(), sizeof(shared->step) - 1);
                    if (++steps == cutAt) _exit(kCutExit);
                });
                ConfigTools::ApplyPatch(kPatches[1], true);
            }));
            ASSERT_TRUE(WIFEXITED(status)) << status;
            const bool cut = WEXITSTATUS(status) == kCutExit;
            const std::string after = Restart();
            EXPECT_THAT(after, ::testing::AnyOf(previous, expected[1])) << "after " << shared->step;
            if (!cut) {
                EXPECT_EQ(after, expected[1]);
            }
            // Whatever is in force, the next patch is stored over it, and what the cut store left
            // is gone; the run goes on with what the next start replays.
            ConfigTools::ApplyPatch(kPatches[2], true);
            EXPECT_EQ(Dump(ConfigTools::LoadConfig()), expected[2]) << "after " << shared->step;
            EXPECT_EQ(Restart(), expected[2]) << "after " << shared->step;
            const std::string id = engine::PlayerPrefs::GetString(ConfigTools::LastPatchIdKey);
            EXPECT_THAT(DataFiles(), ::testing::UnorderedElementsAre(ConfigTools::PatchFilename(id),
                                                                     ConfigTools::CounterPatchFilename(id)));
            if (!cut) break;
            ++cuts;
        }
        EXPECT_GE(cuts, 6);
    }
}

TEST_F(PatchStoreKillTest, AStoreLoopKilledAtRandomPointsAlwaysRestartsOnAStoredPatch) {
    ConfigTools::ApplyPatch(kPatches[0], true);
    shared->committed = 0;
    std::mt19937 rng(std::random_device{}());
    constexpr int kKills = 12;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        shared->stores = 0;
        shared->inflight = shared->committed.load();
        const long needed = 1 + static_cast<long>(rng() % 4);
        int progress[2];
        ASSERT_EQ(pipe(progress), 0);
        const pid_t pid = StartChild([&] {
            close(progress[0]);
            for (int next = shared->committed;;) {
                next = (next + 1) % static_cast<int>(kPatches.size());
                shared->inflight = next;
                const auto start = std::chrono::steady_clock::now();
                ConfigTools::ApplyPatch(kPatches[static_cast<size_t>(next)], true);
                shared->committed = next;
                shared->storeMicros = std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now() - start)
                                          .count();
                if (++shared->stores == needed && write(progress[1], "s", 1) != 1) _exit(4);
            }
        });
        close(progress[1]);
        // The child's word that it has stored enough, or its end: however long that takes on a
        // loaded machine, no time limit stands in for it.
        char word = 0;
        const ssize_t heard = read(progress[0], &word, 1);
        close(progress[0]);
        if (heard != 1) FAIL() << "the store loop ended early, status " << Wait(pid);
        // Anywhere within the next store.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % (shared->storeMicros + 1)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        const int status = Wait(pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the store loop ended by itself, status " << status;
        ASSERT_GE(shared->stores, needed);

        const std::string after = Restart();
        const int committed = shared->committed;
        const int inflight = shared->inflight;
        EXPECT_THAT(after, ::testing::AnyOf(expected[static_cast<size_t>(committed)],
                                            expected[static_cast<size_t>(inflight)]))
            << "patch " << committed << " was stored, patch " << inflight << " was being stored";
        shared->committed = after == expected[static_cast<size_t>(inflight)] ? inflight : committed;
    }
}

}  // namespace
