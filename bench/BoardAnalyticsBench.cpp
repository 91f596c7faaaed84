// Main-thread cost of the board analytics' reports. Goal: one merge's and one spawn's reports with
// every switch on <= 20 us each, not counting the channels' own writing (the event trees' sink
// keeps nothing and runs outside the timing; the custom events' file is written on its thread).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "board/economy/GameplayAnalyticsManager.h"
#include "board/model/GridSlotData.h"
#include "engine/analytics/AnalyticsEventFile.h"
#include "engine/analytics/DTDAnalytics.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "framework/analytics/AnalyticsController.h"
#include "framework/analytics/AnalyticsLoggingProvider.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/DTDSendAnalytics.h"

using namespace tolvanne;

namespace {

struct NullSink : AnalyticsLoggingProvider {
    void LogEvent(const std::string&, const std::vector<AnalyticsParameter>&) override {}
    void SetUserID(const std::string&) override {}
    void SetUserProperty(const std::string&, const std::string&) override {}
};

// The manager with every switch on, its channels ready, in a data folder of its own.
struct Scene {
    // The benchmark library may call a benchmark function several times while it settles the
    // iteration count, and each call builds a new Scene. That is why the static analytics state is
    // reset here as well as in the destructor.
    Scene() : folder(std::filesystem::temp_directory_path() / "tolvanne-board-analytics-bench") {
        engine::Debug::SetEchoToStderr(false);
        std::filesystem::create_directories(folder);
        saved = engine::Application::settings().persistentDataPath;
        engine::Application::settings().persistentDataPath = folder.string();
        engine::Debug::SetLogFile((folder / "Player.log").string());
        AnalyticsController::ResetState();
        AnalyticsController::SetProvider(std::make_unique<NullSink>());
        engine::GameObject::Create("AnalyticsController")->AddComponent<AnalyticsController>();
        switches = e.CreateAsset<DTDAnalyticsConfig>("Switches");
        DTDData& data = switches->configData;
        // The chain sets all five switches, so no report is skipped for a switch left off and the
        // figure covers the full work.
        data.custom = data.spawner = data.currency_balance = data.virtualCurrencyPayment =
            data.currency_spent = true;
        DTDSendAnalytics::Reset();
        DTDSendAnalytics::SetAnalytics(switches);
        // The manager is created and its two fields are assigned within one batch, so they are set
        // by the time the batch ends.
        e.BeginLifecycleBatch();
        auto* go = engine::GameObject::Create("GameplayAnalyticsManager");
        manager = go->AddComponent<GameplayAnalyticsManager>();
        manager->analyticsConfig = switches;
        manager->analyticsProxy = go->AddComponent<AnalyticsProxy>();
        e.EndLifecycleBatch();
        // One frame before any timing keeps the first frame's work out of the figures.
        e.RunFrame(1.0 / 60);
        spawner.Entity.TreeID = 14;
        spawner.Entity.IsSpawner = true;
        spawner.Entity.SpawnCost = 1;
        item.Entity.TreeID = 3;
        item.Entity.NodeID = 5;
        item.Entity.IsMergeable = true;
    }
    ~Scene() {
        // The writer thread has to finish with the event file before the folder is removed further
        // down.
        engine::AnalyticsEventFile::Flush();
        AnalyticsController::ResetState();
        AnalyticsController::SetProvider(nullptr);
        DTDSendAnalytics::Reset();
        engine::DTDAnalytics::Reset();
        engine::Debug::SetLogFile("");
        // The shared path is put back before the folder goes, so the settings do not go on naming
        // a deleted folder.
        engine::Application::settings().persistentDataPath = saved;
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // The trees' sending, one frame later, outside the timing.
    void SendPending(benchmark::State& state, int& count) {
        // Pausing the timer has a cost of its own, so it is done once per 64 reports. Calls 1 to
        // 63 return here, call 64 runs the frame, and the next frame comes at call 128.
        if (++count % 64 != 0) return;
        state.PauseTiming();
        e.RunFrame(1.0 / 60);
        // Cleared with each batch, so that what the custom events' channel holds does not build up
        // over a long run.
        engine::DTDAnalytics::Reset();
        state.ResumeTiming();
    }

    std::filesystem::path folder;
    std::string saved;
    // Members are built before the constructor's body and destroyed after the destructor's, so the
    // engine is alive both while the objects are created and while the analytics are reset.
    engine::Engine e;
    DTDAnalyticsConfig* switches = nullptr;
    GameplayAnalyticsManager* manager = nullptr;
    GridSlotData spawner;
    GridSlotData item;
};

void BM_BoardAnalyticsMerge(benchmark::State& state) {
    Scene scene;
    int count = 0;
    for (auto _ : state) {
        // The same slot stands for both merged items, which gives a matching pair of tree 3, node
        // 5.
        scene.manager->OnItemsMerged(scene.item, scene.item, false, false);
        scene.SendPending(state, count);
    }
}
BENCHMARK(BM_BoardAnalyticsMerge)->Unit(benchmark::kMicrosecond);

void BM_BoardAnalyticsSpawn(benchmark::State& state) {
    Scene scene;
    // Starts at 0 with each Scene, so the first frame outside the timing comes after 64 spawns of
    // this run.
    int count = 0;
    for (auto _ : state) {
        scene.manager->OnItemSpawnedFromSpawner(scene.spawner, scene.item, SpawnSource::Slot);
        scene.SendPending(state, count);
    }
}
BENCHMARK(BM_BoardAnalyticsSpawn)->Unit(benchmark::kMicrosecond);

}  // namespace
