// Loading a content bundle of about 2 MB from memory (an atlas image with its sprites, a map
// definition and a sprite batch), as the start-up element does for each bundle: goal 20 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/BundleWriter.h"
#include "engine/diag/Debug.h"
#include "framework/utilities/SpriteBatch.h"
#include "meta/MapConfig.h"

namespace {

// Builds one bundle in memory, then times loading it, fetching its atlas and unloading it again.
// The bytes are made once before the loop, so building them is not in the figure. The sprite batch
// and the map refer to sprites as "Art/" plus a name, so the atlas name and the sprite names have
// to stay in step with both texts.
std::vector<std::uint8_t> TwoMegabyteBundle() {
    constexpr int kSide = 724;  // 724² RGBA pixels: 2.0 MiB
    auto texture = std::make_shared<engine::Texture>("atlas", kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            texture->SetPixel(
                x, y, engine::Color32{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 80, 255});
    engine::SpriteAtlas atlas("Art", texture);
    std::string batch = R"({"entries": [)";
    for (int i = 0; i < 64; ++i) {
        const std::string name = "s" + std::to_string(i);
        // Eight sprites to a row, 90 pixels apart: the last, s63, starts at (630, 630) and ends at
        // 720, just inside the 724 pixel side.
        atlas.Add(name, {static_cast<float>((i % 8) * 90), static_cast<float>((i / 8) * 90), 90, 90});
        batch += (i ? "," : "") + std::string(R"({"name": "Sprite)") + std::to_string(i) +
                 R"(", "sprite": "Art/)" + name + R"("})";
    }
    batch += "]}";
    const std::string map =
        R"({"creationTimestamp": 1790000000, "buildingData": [{"perLevelSprites": ["Art/s0", "Art/s1", "Art/s2"],
            "buildingQuests": [{"currencyAmount": 10}, {"currencyAmount": 20}]}],
            "questBatches": [{"maxChainsShownAtOnce": 1, "buildingIndexes": [0]}]})";
    return engine::BundleWriter("bench")
        .AddSpriteAtlas(atlas)
        .AddMapDefinition("Map", map)
        .AddSpriteBatch("Batch", batch)
        .Build();
}

void BM_LoadTwoMegabyteBundleFromMemory(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    // The bundle holds a map definition and a sprite batch, so both readers are registered before
    // the first load.
    tolvanne::MapConfig::RegisterBundleReader();
    tolvanne::SpriteBatch::RegisterBundleReader();
    const auto bytes = TwoMegabyteBundle();
    state.counters["bytes"] = static_cast<double>(bytes.size());
    for (auto _ : state) {
        auto bundle = engine::AssetBundle::LoadFromMemory(bytes);
        if (!bundle) {
            // SkipWithError does not leave the loop by itself, so the break is needed to avoid
            // using the null bundle.
            state.SkipWithError("the bundle did not load");
            break;
        }
        benchmark::DoNotOptimize(bundle->LoadAllAssets<engine::SpriteAtlas>());
        // Unloaded inside the loop, so every pass starts with no bundle loaded.
        bundle->Unload();
    }
}
BENCHMARK(BM_LoadTwoMegabyteBundleFromMemory)->Unit(benchmark::kMillisecond);

}  // namespace
