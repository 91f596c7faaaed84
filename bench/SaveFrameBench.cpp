// The main thread's share of a board change: the change, its local and cloud save requests and the
// frame that serves them (the capture of every module), on a full board with 3 more cloud modules
// so the two device snapshots come to about 49 KB, as in a grown game. The snapshots are written by
// the save writer in a real store in a fresh folder under $TMPDIR (which must be on a real disk);
// its writes are not in the figure. Uploads are off: they come at most once every 4 s, not per
// change. Goal: <= 300 us per change. The second case waits for the writes in every change, as the
// frame did when it wrote the snapshots itself (for comparison; no goal).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "BenchSupport.h"
#include "FullBoard.h"
#include "RecordModule.h"
#include "engine/io/PlayerPrefs.h"
#include "framework/save/ISaveLoadingClientCloud.h"
#include "framework/save/SaveLoadManager.h"
#include "framework/save/SaveLoadServiceProviderBehaviour.h"

namespace {
using benchsupport::BenchFolder;

using tolvanne::SaveLoadManager;

// A back end that holds nothing (a new player) and is never ready to upload.
class OfflineProvider : public tolvanne::SaveLoadServiceProviderBehaviour {
public:
    bool IsInitialized() const override { return false; }
    void TrySave(const std::string&, tolvanne::OnCloudSaveSuccess, tolvanne::OnCloudSaveFailure) override {}
    void TrySave(const tolvanne::ByteArray&, tolvanne::OnCloudSaveSuccess,
                 tolvanne::OnCloudSaveFailure) override {}
    void RegisterSpendMoney(int) override {}
    void TryLoadStringData(tolvanne::OnCloudDataLoadSuccess<std::string>,
                           tolvanne::OnCloudLoadFailure) override {}
    void TryLoadByteData(tolvanne::OnCloudDataLoadSuccess<tolvanne::ByteArray>,
                         tolvanne::OnCloudLoadFailure) override {}
    void TryLoadByteDataIntoBuffer(std::shared_ptr<tolvanne::ByteArray>, tolvanne::OnCloudLoadSuccess,
                                   tolvanne::OnCloudLoadFailure) override {}
    void TryLoadStringDataIntoBuffer(std::shared_ptr<std::string>, tolvanne::OnCloudLoadSuccess onSuccess,
                                     tolvanne::OnCloudLoadFailure) override {
        if (onSuccess) onSuccess(true);
    }
    std::string GetSaveID() const override { return "BENCH"; }
};

using benchsupport::RecordModule;

// Another module's cloud record: about 1.5 KB of JSON.
std::string Record(int seed) {
    std::string r = "{\"version\":2,\"entries\":[";
    for (int i = 0; r.size() < 1500; ++i) {
        if (i) r += ',';
        r += "{\"id\":" + std::to_string(i + seed) + ",\"name\":\"entry_" + std::to_string(i % 11) +
             "\",\"count\":" + std::to_string((i * seed) % 97) + "}";
    }
    return r + "]}";
}

void BoardChange(benchmark::State& state, bool waitForTheWrites) {
    BenchFolder folder;
    engine::PlayerPrefs::Open(folder.path);
    SaveLoadManager::ResetSharedState();
    {
        benchboard::FullBoard b;
        auto* go = engine::GameObject::Create("SaveLoadManager");
        auto* manager = go->AddComponent<SaveLoadManager>();
        manager->provider = go->AddComponent<OfflineProvider>();
        // Registered without a load at the start, so the rebuild keeps the full board.
        SaveLoadManager::RegisterLocalSaveLoadingModule(100, 50, false, b.board);
        SaveLoadManager::RegisterCloudSaveLoadingModule(101, 50, false, b.board);
        for (int i = 0; i < 3; ++i) {
            auto* m = engine::GameObject::Create("Module")->AddComponent<RecordModule>();
            m->record = Record(i);
            SaveLoadManager::RegisterCloudSaveLoadingModule(200 + i, 0, false, m);
        }
        manager->BeginLoading(0, nullptr, nullptr);
        SaveLoadManager::OnSceneStart();
        b.engine.RunFrames(SaveLoadManager::FRAMES_BEFORE_REBUILD + 2);
        if (!SaveLoadManager::InitialSaveLoaded()) {
            state.SkipWithError("the save manager did not open its saves");
            return;
        }
        const std::uint64_t writesBefore = SaveLoadManager::SnapshotWrites();
        double totalUs = 0;
        std::int64_t changes = 0;
        auto& spawner = b.board->grid[0].Entity;
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            // A change as a spawner's tap makes one: a charge used, both saves asked for.
            spawner.AvailableItemsToSpawn = spawner.AvailableItemsToSpawn == 3 ? 2 : 3;
            SaveLoadManager::SaveLocal();
            SaveLoadManager::SaveCloud();
            b.engine.RunFrame(1.0 / 60);
            if (waitForTheWrites) SaveLoadManager::WaitForStoredSnapshots();
            totalUs +=
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            ++changes;
        }
        SaveLoadManager::WaitForStoredSnapshots();
        const auto writes = SaveLoadManager::SnapshotWrites() - writesBefore;
        std::string local;
        std::string cloud;
        SaveLoadManager::WriteSnapshot(SaveLoadManager::LocalSnapshot(), local);
        SaveLoadManager::WriteSnapshot(SaveLoadManager::CloudSnapshot(), cloud);
        const double perChange = changes ? totalUs / static_cast<double>(changes) : 0;
        state.counters["snapshot_bytes"] = static_cast<double>(local.size() + cloud.size());
        state.counters["writes_per_change"] = changes ? static_cast<double>(writes) / changes : 0;
        const std::string figure = "main thread " + std::to_string(perChange).substr(0, 6) + " us per change";
        state.SetLabel(waitForTheWrites ? figure + " (writes waited for)" : figure + " (goal <= 300 us)");
        engine::Object::DestroyImmediate(go);
    }
    SaveLoadManager::ResetSharedState();
    engine::PlayerPrefs::Close();
}
void BM_BoardChangeMainThreadShare(benchmark::State& state) {
    BoardChange(state, false);
}
BENCHMARK(BM_BoardChangeMainThreadShare)->Unit(benchmark::kMicrosecond);

void BM_BoardChangeWaitingForTheWrites(benchmark::State& state) {
    BoardChange(state, true);
}
BENCHMARK(BM_BoardChangeWaitingForTheWrites)->Unit(benchmark::kMicrosecond);

}  // namespace
