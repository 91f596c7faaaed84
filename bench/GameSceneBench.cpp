// The shipped scenes' frame costs. Goals: the loading scene drawn at 1080×1920 <= 4 ms median, at
// a 540×960 window <= 1.5 ms; its screenshot with the PNG written <= 40 ms; an idle game-scene
// frame allocates nothing (allocs/frame). The start is measured in StartBench.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/TextureFile.h"
#include "game/scenes/GameScenes.h"

namespace {
namespace fs = std::filesystem;

fs::path ScratchDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("tolvanne-bench-" + std::to_string(::getpid())) / name;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    return dir;
}

// The game booted into its first scene, in a scratch data folder.
struct Game {
    std::unique_ptr<engine::Engine> engine;
    explicit Game(int width = 1080, int height = 1920) {
        engine::Debug::SetEchoToStderr(false);
        engine::Screen::SetSize(width, height);
        engine::Application::ConfigureFolders(ScratchDir("data").string(), TOLVANNE_CONTENT_DIR);
        engine = std::make_unique<engine::Engine>(engine::Clock::Mode::Manual);
        tolvanne::GameScenes::RegisterAll(engine->scenes());
        engine->scenes().LoadSceneNow(tolvanne::GameScenes::FirstScene());
        engine->RunFrames(3);
    }
    ~Game() {
        engine->Shutdown();
        engine::Screen::SetSize(1080, 1920);
    }
};

void BM_RenderLoadingScene(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Game game(w, h);
    engine::RenderPipeline::Render(w, h);  // warms the sprite and glyph caches
    for (auto _ : state) {
        auto frame = engine::RenderPipeline::Render(w, h);
        benchmark::DoNotOptimize(frame->pixels().data());
    }
}
BENCHMARK(BM_RenderLoadingScene)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);

void BM_ScreenshotLoadingScene(benchmark::State& state) {
    Game game;
    const std::string file = (ScratchDir("shot") / "loading.png").string();
    engine::RenderPipeline::Render(1080, 1920);
    for (auto _ : state) {
        auto frame = engine::RenderPipeline::Render(1080, 1920);
        if (!engine::SaveTexturePng(*frame, file)) state.SkipWithError("the PNG was not written");
    }
    std::error_code ec;
    state.counters["bytes"] = static_cast<double>(fs::file_size(file, ec));
}
BENCHMARK(BM_ScreenshotLoadingScene)->Unit(benchmark::kMillisecond);

void BM_IdleGameSceneFrame(benchmark::State& state) {
    Game game;
    // Through the loading sequence into the game scene, then let it settle.
    for (int i = 0; i < 600 && game.engine->scenes().GetActiveScene().name() != "Game"; ++i)
        game.engine->RunFrame(1.0 / 60);
    if (game.engine->scenes().GetActiveScene().name() != "Game")
        state.SkipWithError("the game scene did not load");
    game.engine->RunFrames(120);
    const auto before = bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        game.engine->RunFrame(1.0 / 60);
        ++frames;
    }
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_IdleGameSceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
