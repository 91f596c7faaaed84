// The flying rewards. Goal: ten flights of ten particles in the air together cost under 0.2 ms a
// frame, with no allocation per frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/utilities/pools/UIImagePool.h"
#include "shell/effects/RewardParticlesController.h"

using namespace tolvanne;

namespace {

// Builds a canvas with an image pool and the flight controller in one lifecycle batch, launches
// ten reward claims, and lets them settle for 30 frames before anything is measured. The timed
// loop then advances the engine by 1/60 s a pass, and the counters afterwards report how many
// particles are still flying and what the frames allocated. The order matters: the tuning is
// applied before the first claim, and the allocation baseline is read after the warm-up.
engine::RectTransform* Rect(const std::string& name, engine::Transform* parent, engine::Vector2 anchor) {
    auto* rect = engine::GameObject::Create(name, parent)->AddComponent<engine::RectTransform>();
    rect->setAnchorMin(anchor);
    rect->setAnchorMax(anchor);
    rect->setSizeDelta({80, 80});
    return rect;
}

// Frames with 100 particles on their paths (the paths are made long enough to outlast the run) and
// the last flight's counter pulsing.
void BM_TenFlightsOfTenParticles_Frame(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Screen::SetSize(1080, 1920);
    engine::Engine e;
    e.BeginLifecycleBatch();
    auto* root = engine::GameObject::Create("ParticleCanvas");
    auto* canvasRect = root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>();
    root->AddComponent<engine::CanvasScaler>()->setReferenceResolution({1080, 1920});
    auto* particles = Rect("Particles", canvasRect, {0.5f, 0.5f});
    auto* pool = root->AddComponent<UIImagePool>();
    pool->itemTemplate = engine::Template{"Particle", [](engine::GameObject& g) {
                                              g.AddComponent<engine::RectTransform>()->setSizeDelta({72, 72});
                                              g.AddComponent<engine::Image>()->setRaycastTarget(false);
                                          }};
    pool->poolParent = particles;
    // Ten flights of ten particles need 100 images at once, so the pool starts with that many;
    // raise this together with the flight count or coinsAmountMax.
    pool->setInitialPoolSize(100);
    auto* flights = root->AddComponent<RewardParticlesController>();
    flights->imagePool = pool;
    flights->scaledCanvas = canvasRect;
    flights->currencyTargets = {{CurrencyType::Coins, Rect("Coins", canvasRect, {0.5f, 0.95f}), nullptr},
                                {CurrencyType::Gems, Rect("Gems", canvasRect, {0.8f, 0.95f}), nullptr}};
    flights->tuning.coinsAmountMax = 10;
    flights->tuning.coinDelayTask = 0;
    // Taken as seconds, 1e6 at 1/60 s a frame is 60 million frames, far more than the loop runs.
    flights->tuning.animationCurveTimeInSecSell = 1e6f;
    flights->tuning.startDelayPulseCurrency = 1e6f;
    flights->ApplyTuning();
    e.EndLifecycleBatch();
    e.RunFrames(2);
    // Start points run from x = 100 to x = 820 in steps of 80; even i flies to Gems and odd i to
    // Coins, five flights each.
    for (int i = 0; i < 10; ++i)
        flights->giftLadderRewardClaim({100.0f + 80.0f * static_cast<float>(i), 600, 0},
                                       i % 2 ? CurrencyType::Coins : CurrencyType::Gems);
    e.RunFrames(30);  // every particle past its spawn phase
    const std::uint64_t before = bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        e.RunFrame(1.0 / 60);
        ++frames;
    }
    // Summed after the loop, so the counter shows whether the paths really outlasted the run.
    std::int64_t inAir = 0;
    for (const auto& f : flights->runningFlights()) inAir += static_cast<std::int64_t>(f->inAir.size());
    state.counters["particlesInAir"] = static_cast<double>(inAir);
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_TenFlightsOfTenParticles_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
