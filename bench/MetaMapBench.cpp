// The meta map's cloud record over four maps of the shipped size (5, 8 and 8 buildings with their
// batches, and one without quests), a player half-way through the second map. Goals: capture
// <= 100 us; restore (read, checks, rebuild) <= 100 us.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "board/model/GameplayConfigurableSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "meta/MapConfig.h"
#include "meta/MetaMapController.h"

using namespace tolvanne;

namespace {

// The level pictures run from 0 to questsEach inclusive, one more than the quests: four quests
// give five sprites, and a building without quests still gets one.
std::shared_ptr<MapConfig> Map(int buildings, int questsEach, std::vector<QuestBatch> batches) {
    auto map = std::make_shared<MapConfig>();
    for (int b = 0; b < buildings; ++b) {
        BuildingData building;
        building.buildingQuests.resize(static_cast<std::size_t>(questsEach));
        for (int i = 0; i <= questsEach; ++i)
            building.perLevelSprites.push_back(std::make_shared<engine::Sprite>());
        // Buildings 1, 4 and 7 get styles where the map is large enough. The three entries point
        // at one shared sprite, since assign copies the pointer.
        if (b % 3 == 1) building.styles.assign(3, std::make_shared<engine::Sprite>());
        map->buildingData.push_back(std::move(building));
    }
    map->questBatches = std::move(batches);
    return map;
}

// Both benchmarks build their own copy, so neither sees progress left by the other.
struct SampleMaps {
    engine::Engine engine;
    MetaMapController* model = nullptr;
    std::string record;

    SampleMaps() {
        engine::Debug::SetEchoToStderr(false);
        auto* settings = engine.CreateAsset<GameplayConfigurableSettings>("Design");
        settings->preloadedMaps = {
            Map(5, 4, {{2, {0, 1}}, {2, {2, 3, 4}}}),
            Map(8, 4, {{2, {0, 1, 2}}, {2, {3, 4}}, {3, {5, 6, 7}}}),
            Map(8, 4, {{2, {0, 1}}, {2, {2, 3, 4}}, {2, {5, 6}}, {1, {7}}}),
            Map(3, 0, {}),
        };
        // The settings pointer is filled in before the batch closes, so the model is already wired
        // when the batch ends.
        engine.BeginLifecycleBatch();
        model = engine::GameObject::Create("MetaMap")->AddComponent<MetaMapController>();
        model->settings = settings;
        engine.EndLifecycleBatch();
        model->RecreateDefaultStateCloud();
        for (int b = 0; b < 5; ++b)
            for (int q = 0; q < 4; ++q) model->IncrementBuildingLevel(0, b);
        // The loop above gave the first map its 5 x 4 = 20 levels. Here building 0 of the second
        // map gets its four and building 1 the first of four.
        for (int q = 0; q < 4; ++q) model->IncrementBuildingLevel(1, 0);
        model->IncrementBuildingLevel(1, 1);
        // Building 1 is one of those with three styles, so index 2 is the last one that exists.
        model->SetStyleBought(0, 1, 2);
        model->CaptureCloudState(record);
    }
};

void BM_MetaMapCapture(benchmark::State& state) {
    SampleMaps s;
    std::string buffer;
    // Captures of unchanged progress should fit the size of the sample record, so growing the
    // string stays out of the timing.
    buffer.reserve(s.record.size());
    for (auto _ : state) {
        buffer.clear();
        s.model->CaptureCloudState(buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetLabel(std::to_string(s.record.size()) + " bytes, 24 buildings (goal <= 100 us)");
}
BENCHMARK(BM_MetaMapCapture)->Unit(benchmark::kMicrosecond);

void BM_MetaMapRestore(benchmark::State& state) {
    SampleMaps s;
    for (auto _ : state) {
        // The record was captured from this same model, so it matches the four maps in its
        // settings.
        s.model->RecreateCloudState(s.record);
        benchmark::DoNotOptimize(s.model->CurrentQuestChainIndexes().data());
    }
    state.SetLabel(std::to_string(s.record.size()) + " bytes, 24 buildings (goal <= 100 us)");
}
BENCHMARK(BM_MetaMapRestore)->Unit(benchmark::kMicrosecond);

}  // namespace
