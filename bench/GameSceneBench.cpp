// The shipped scenes' frame costs. Goals: the loading scene drawn at 1080×1920 <= 4 ms median, at
// a 540×960 window <= 1.5 ms; its screenshot with the PNG written <= 40 ms; an idle game-scene
// frame allocates nothing (allocs/frame). The start is measured in StartBench.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "AllocationCounter.h"
#include "BenchSupport.h"
#include "GameSceneRun.h"
#include "app/host/GameHost.h"
#include "app/host/HeadlessHost.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/diag/Debug.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/NativeDevice.h"
#include "engine/native/PrivacyPopupClass.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/TextureFile.h"
#include "game/scenes/GameScenes.h"
#include "services/core/Core.h"

namespace {
using benchsupport::ScratchDir;
namespace fs = std::filesystem;
using namespace tolvanne;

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
    // As the host ends a run, so the next benchmark's game starts its own publisher core and
    // finds no platform work of this one.
    ~Game() {
        engine::PrivacyPopupClass::Reset();
        engine->Shutdown();
        engine::NativeDevice::Reset();
        engine::NativeBridge::Reset();
        engine.reset();
        Palvorn::Core::ForgetRun();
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

// The game as the headless host runs it (its in-process backend and platform stand-ins) with a
// fresh data folder, through the loading sequence and the privacy popup into the game scene.
void BM_IdleGameSceneFrame(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    benchsupport::GameSceneRun run(ScratchDir("idle").string());
    if (!run.error().empty()) {
        state.SkipWithError(run.error().c_str());
        return;
    }
    const auto before = bench::AllocationCount();
    std::int64_t count = 0;
    for (auto _ : state) {
        run.Frame();
        ++count;
    }
    state.counters["allocs/frame"] =
        count ? static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(count) : 0;
}
BENCHMARK(BM_IdleGameSceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
