/*
 * Times the render pipeline on a synthetic phone-sized screen, once for a full render at 1080 x
 * 1920 and once for BuildFrame alone. Both benchmarks register BuildScreen as a source, call the
 * pipeline in the timed loop and remove the source by its token at the end. The source list
 * outlives a single benchmark, so a source left behind would add its items to the next one's
 * frames.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/render/RenderPipeline.h"
#include "engine/render/Sprites.h"

using namespace engine;

namespace {
// A board-like screen: 200 item quads of a dozen sprites (some sliced, some filled, some
// semi-transparent) and 30 texts of mixed sizes and alignments.
void BuildScreen(DrawList& list) {
    // Looked up on the first call only, so building the names and finding the sprites is no part
    // of later frames.
    static const std::vector<SpritePtr> sprites = [] {
        std::vector<SpritePtr> v;
        for (int i = 0; i < 12; ++i) v.push_back(Sprites::Get("bench_item_" + std::to_string(i)));
        return v;
    }();
    static const FontPtr font = Font::Default();
    for (int i = 0; i < 200; ++i) {
        DrawQuad q;
        // Seven columns 150 apart, rows 66 apart. A quad is 130 high, so neighbouring rows overlap
        // and blend; the last one (i = 199, column 3, row 28) spans y 1868 to 1998, past the 1920
        // edge.
        const float x = static_cast<float>((i % 7) * 150 + 15);
        const float y = static_cast<float>((i / 7) * 66 + 20);
        const float s = 130;
        q.corners = {Vector2{x, y}, Vector2{x, y + s}, Vector2{x + s, y + s}, Vector2{x + s, y}};
        q.sprite = sprites[static_cast<size_t>(i) % sprites.size()];
        if (i % 5 == 0) q.type = ImageType::Sliced;
        // Set after the sliced case and wins over it: i = 55 divides by both 5 and 11 and ends up
        // Filled.
        if (i % 11 == 0) {
            q.type = ImageType::Filled;
            q.fillMethod = FillMethod::Radial360;
            q.fillAmount = 0.6f;
        }
        if (i % 3 == 0) q.color = Color(1, 1, 1, 0.8f);
        list.items.emplace_back(std::move(q));
    }
    for (int i = 0; i < 30; ++i) {
        DrawText t;
        t.text = i % 2 ? "Merge two items to make a better one" : "12345 coins";
        t.font = font;
        // Sizes cycle through 24, 32, 40 and 48.
        t.size = 24 + (i % 4) * 8;
        const float x = static_cast<float>((i % 3) * 350 + 20);
        const float y = static_cast<float>((i / 3) * 180 + 40);
        t.corners = {Vector2{x, y}, Vector2{x, y + 150}, Vector2{x + 320, y + 150}, Vector2{x + 320, y}};
        t.alignment = static_cast<TextAnchor>(i % 9);
        t.color = Color::black();
        list.items.emplace_back(std::move(t));
    }
}

void BM_RenderPhoneFrame(benchmark::State& state) {
    const int token = RenderPipeline::AddSource(10, BuildScreen);
    RenderPipeline::Render(1080, 1920);  // warm the sprite and glyph caches
    for (auto _ : state) {
        auto frame = RenderPipeline::Render(1080, 1920);
        benchmark::DoNotOptimize(frame->pixels().data());
    }
    RenderPipeline::RemoveSource(token);
}
BENCHMARK(BM_RenderPhoneFrame)->Unit(benchmark::kMillisecond);

void BM_BuildFrameOnly(benchmark::State& state) {
    const int token = RenderPipeline::AddSource(10, BuildScreen);
    for (auto _ : state) benchmark::DoNotOptimize(RenderPipeline::BuildFrame());
    RenderPipeline::RemoveSource(token);
}
BENCHMARK(BM_BuildFrameOnly)->Unit(benchmark::kMicrosecond);
}  // namespace
