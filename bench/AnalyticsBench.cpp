// Main-thread costs of the two analytics channels. Goals: logging a three-node tree with five
// universal parameters <= 20 us (its frame included); one custom event with eight universal and
// six caller parameters <= 10 us, one event of the platform stand-in <= 20 us (the file is written
// on the writer thread for both), each flat however many come.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/analytics/AnalyticsClass.h"
#include "engine/analytics/AnalyticsEventFile.h"
#include "engine/analytics/DTDAnalytics.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "framework/analytics/AnalyticsController.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/analytics/FirebaseAnalyticsManager.h"

using namespace tolvanne;
using EventType = AnalyticsStrings::EventType;

namespace {

// The platform service's share: takes the map and keeps nothing.
struct CountingPlatform : IAnalyticsPlatformService {
    std::size_t parameters = 0;
    void LogEvent(const std::string&, const std::map<std::string, std::string>& p) override {
        parameters += p.size();
    }
    void SetUserId(const std::string&) override {}
    void SetUserPropertyString(const std::string&, const std::string&) override {}
};

// A data folder of the benchmark's own, removed afterwards.
struct BenchFolder {
    BenchFolder() : path(std::filesystem::temp_directory_path() / "tolvanne-analytics-bench") {
        std::filesystem::create_directories(path);
        saved = engine::Application::settings().persistentDataPath;
        engine::Application::settings().persistentDataPath = path.string();
    }
    ~BenchFolder() {
        engine::AnalyticsEventFile::Flush();
        engine::Application::settings().persistentDataPath = saved;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
    std::string saved;
};

// The log lines go to a log file, as in the game.
void BM_LogThreeNodeTreeFiveUniversal(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    BenchFolder folder;
    engine::Debug::SetLogFile((folder.path / "Player.log").string());
    engine::Engine engine;
    AnalyticsController::ResetState();
    auto platform = std::make_shared<CountingPlatform>();
    FirebaseAnalyticsManager::SetServiceLookup([platform] { return platform; });
    engine::GameObject::Create("AnalyticsController")->AddComponent<AnalyticsController>();
    for (const char* name : {"id", "date", "player_level", "play_days", "no_of_quests_passed"})
        AnalyticsController::RegisterUniversalParameter(name,
                                                        [name] { return std::string(name) + "-value"; });
    engine.RunFrame(1.0 / 60.0);
    for (auto _ : state) {
        auto root =
            AnalyticsController::CreateNewTree(EventType::task, {{"task_id", "12"}, {"status", "done"}});
        AnalyticsController::AddChildNode(root, EventType::economy_item, {{"currency_type", "coins"}});
        AnalyticsController::AddChildNode(root, EventType::gameplay_collect_item, {{"item_id", "3:4"}});
        AnalyticsController::LogEventTree(root, true);
        engine.RunFrame(1.0 / 60.0);  // the request runs one frame later
    }
    benchmark::DoNotOptimize(platform->parameters);
    FirebaseAnalyticsManager::SetServiceLookup({});
    AnalyticsController::ResetState();
    engine::Debug::SetLogFile("");
}
BENCHMARK(BM_LogThreeNodeTreeFiveUniversal)->Unit(benchmark::kMicrosecond);

// The frame alone, for comparison with the tree's figure.
void BM_EmptyFrameWithAnalyticsController(benchmark::State& state) {
    engine::Engine engine;
    engine::GameObject::Create("AnalyticsController")->AddComponent<AnalyticsController>();
    for (auto _ : state) engine.RunFrame(1.0 / 60.0);
    AnalyticsController::ResetState();
}
BENCHMARK(BM_EmptyFrameWithAnalyticsController)->Unit(benchmark::kMicrosecond);

void BM_SendAnalyticsEightUniversalSixCaller(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    BenchFolder folder;
    engine::Engine engine;
    DTDSendAnalytics::Reset();
    engine::DTDAnalytics::Reset();
    auto* config = engine.CreateAsset<DTDAnalyticsConfig>("DTDAnalyticsConfig");
    config->configData.custom = true;
    DTDSendAnalytics::SetAnalytics(config);
    DTDSendAnalytics::RegisterUniversalParameter(
        "player_id", DTDSendAnalytics::TextProvider([] { return std::string("ABCDEF0123456789"); }));
    for (const char* name : {"timestamp", "player_level", "play_days", "play_session_count", "task_count",
                             "merge_count", "currency_coin"})
        DTDSendAnalytics::RegisterUniversalParameter(
            name, DTDSendAnalytics::LongProvider([] { return std::int64_t{42}; }));
    const DTDSendAnalytics::Parameters caller = {{"source", std::string("task_reward")},
                                                 {"currency_name", std::string("coins")},
                                                 {"amount", std::int32_t{50}},
                                                 {"balance", std::int64_t{1200}},
                                                 {"price", 0.99},
                                                 {"is_chest", false}};
    for (auto _ : state) DTDSendAnalytics::SendAnalytics(EventTable::currency_earned, caller);
    engine::AnalyticsEventFile::Flush();
    state.counters["written"] = engine::DTDAnalytics::Snapshot().written;
    DTDSendAnalytics::Reset();
    engine::DTDAnalytics::Reset();
}
BENCHMARK(BM_SendAnalyticsEightUniversalSixCaller)->Unit(benchmark::kMicrosecond);

// The platform analytics stand-in's share of an event (the event trees' channel ends there): the
// line is kept and handed to the writer thread.
void BM_PlatformAnalyticsEvent(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    BenchFolder folder;
    engine::AnalyticsClass::Reset();
    engine::AnalyticsClass analytics;
    const engine::JavaArgs args = {std::string("gameplay_collect_item")};
    for (auto _ : state) analytics.CallStatic("logEvent", args);
    state.counters["written"] = engine::AnalyticsClass::Snapshot().written;
    engine::AnalyticsClass::Reset();
}
BENCHMARK(BM_PlatformAnalyticsEvent)->Unit(benchmark::kMicrosecond);

}  // namespace
