#include <benchmark/benchmark.h>

#include <string>

#include "engine/render/Pictures.h"
#include "engine/render/Sprites.h"

using namespace engine;

namespace {
const Pictures& ShippedSet() {
    static const Pictures set = [] {
        Pictures p;
        p.LoadFile(std::string(TOLVANNE_CONTENT_DIR) + "/Sprites/Pictures.json");
        p.font();  // opening the font is a one-off, measured apart
        return p;
    }();
    return set;
}
}  // namespace

// Drawing one picture as a screen first needs it: a colour glyph, scaled, with a badge.
void BM_PictureFirstDraw(benchmark::State& state) {
    const Pictures& set = ShippedSet();
    if (!set.font()) {
        state.SkipWithError("no colour font installed");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(set.Render("item_0_1"));
}
BENCHMARK(BM_PictureFirstDraw);

// Reading the set and opening the font, once per content load.
void BM_PictureSetOpen(benchmark::State& state) {
    for (auto _ : state) {
        Pictures p;
        p.LoadFile(std::string(TOLVANNE_CONTENT_DIR) + "/Sprites/Pictures.json");
        benchmark::DoNotOptimize(p.font());
    }
}
BENCHMARK(BM_PictureSetOpen)->Unit(benchmark::kMillisecond);

// A cached picture: what every later screen pays.
void BM_PictureCachedLookup(benchmark::State& state) {
    Sprites::Clear();
    Sprites::Get("item_1_1");
    for (auto _ : state) benchmark::DoNotOptimize(Sprites::Get("item_1_1"));
}
BENCHMARK(BM_PictureCachedLookup);
