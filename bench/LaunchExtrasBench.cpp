// Reading launch extras of many keys: the time per key stays the same from a thousand keys to the
// ninety thousand a text at the size limit holds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/push/PushMessagingClass.h"

namespace {

std::string ExtrasOfKeys(std::int64_t count) {
    std::string json = "{";
    for (std::int64_t i = 0; i < count; ++i) json += (i ? ",\"" : "\"") + std::to_string(100000 + i) + "\":0";
    return json + "}";
}

void BM_LaunchExtrasOfManyKeys(benchmark::State& state) {
    const std::string json = ExtrasOfKeys(state.range(0));
    std::vector<std::pair<std::string, std::string>> extras;
    std::string error;
    for (auto _ : state) {
        const bool read = engine::PlayerActivityClass::ParseLaunchExtras(json, extras, error);
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LaunchExtrasOfManyKeys)->RangeMultiplier(3)->Range(1000, 81000);

}  // namespace
