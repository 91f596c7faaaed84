// The cloud snapshot of a grown game: 20 modules with about 60 KB of record text in all (JSON
// records, so the snapshot escapes every quote). Capture and writing run on a save frame; reading
// runs once at start-up.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "RecordModule.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "framework/save/ISaveLoadingClientCloud.h"
#include "framework/save/SaveLoadManager.h"

namespace {

using tolvanne::SaveLoadManager;

using benchsupport::RecordModule;

// About 3 KB of a board-like record: cells with a few fields each.
std::string Record(int seed) {
    std::string r = "{\"version\":3,\"cells\":[";
    for (int i = 0; r.size() < 3000; ++i) {
        if (i) r += ',';
        r += "{\"x\":" + std::to_string(i % 9) + ",\"y\":" + std::to_string(i / 9) + ",\"item\":\"tree_" +
             std::to_string((i + seed) % 17) + "\",\"level\":" + std::to_string(i % 7) +
             ",\"flags\":" + std::to_string((i * seed) % 5) + "}";
    }
    return r + "]}";
}

struct Fixture {
    engine::Engine e;
    std::vector<RecordModule*> modules;
    Fixture() {
        SaveLoadManager::ResetSharedState();
        for (int i = 0; i < 20; ++i) {
            auto* m = engine::GameObject::Create("Module")->AddComponent<RecordModule>();
            m->record = Record(i);
            SaveLoadManager::RegisterCloudSaveLoadingModule(i + 1, 0, true, m);
            modules.push_back(m);
        }
    }
    ~Fixture() { SaveLoadManager::ResetSharedState(); }
};

void BM_CloudSnapshotCaptureAndWrite(benchmark::State& state) {
    Fixture f;
    std::string out;
    for (auto _ : state) {
        SaveLoadManager::CaptureCloudSnapshot(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["snapshot_bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_CloudSnapshotCaptureAndWrite)->Unit(benchmark::kMicrosecond);

void BM_CloudSnapshotRead(benchmark::State& state) {
    Fixture f;
    std::string text;
    SaveLoadManager::CaptureCloudSnapshot(text);
    for (auto _ : state) {
        auto snapshot = SaveLoadManager::ReadSnapshot(text);
        benchmark::DoNotOptimize(snapshot);
    }
    state.counters["snapshot_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_CloudSnapshotRead)->Unit(benchmark::kMicrosecond);

}  // namespace
