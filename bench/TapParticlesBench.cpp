// The Home screen's tap burst. Goal: a tap that plays a burst costs one copy of the drawn frame and
// no allocation after the first (the frame itself is drawn by the host either way).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "AllocationCounter.h"
#include "board/economy/EconomyProxy.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/haptics/Haptics.h"
#include "engine/haptics/HapticsVibration.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/EventSystem.h"
#include "framework/presentation/haptics/VibrationsController.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "framework/presentation/input/CommandBufferController.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "game/scenes/CanvasBuild.h"
#include "game/scenes/PresentationBuild.h"
#include "game/scenes/SceneBuild.h"
#include "game/scenes/TapParticlesBuild.h"
#include "shell/CanvasController.h"
#include "shell/effects/ParticlesController.h"
#include "shell/effects/TapParticles.h"

using namespace tolvanne;

namespace {

// The main canvas on its Home screen with the tap bursts over it; one iteration is one qualifying
// tap's work: the UI raycast, the frame copy and the sample, and the burst with its haptic tick
// (argument 1; 0: haptics muted, as a player may set them).
void BM_TapOnHome_Burst(benchmark::State& state) {
    const bool haptics = state.range(0) != 0;
    engine::Debug::SetEchoToStderr(false);
    engine::Screen::SetSize(1080, 1920);
    engine::Engine e;
    e.BeginLifecycleBatch();
    PresentationBuild::Animations();
    engine::GameObject::Create("CommandBufferController")->AddComponent<CommandBufferController>();
    engine::GameObject::Find("CommandBufferController")->AddComponent<CommandBufferControllerProxy>();
    engine::GameObject::Create("EconomyController")->AddComponent<EconomyProxy>();
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* vibrations = engine::GameObject::Create("VibrationsController");
    vibrations->AddComponent<VibrationsController>()->vibration =
        vibrations->AddComponent<engine::HapticsVibration>();
    vibrations->AddComponent<VibrationsProxy>();
    auto* root = SceneBuild::Node(nullptr, "GameCanvas");
    SceneBuild::RootCanvas(root, 0);
    auto* canvas = root->AddComponent<CanvasController>();
    SceneBuild::Node(root, "BoardScreen");
    CanvasBuild::GameCanvas(root);
    canvas->startOnBoard = false;
    TapParticles* tap = TapParticlesBuild::HomeScreen();
    e.EndLifecycleBatch();
    e.RunFrames(60);
    VibrationsController::SetIsMuted(!haptics);
    ParticlesController* watcher = ParticlesController::Instance();
    // The host has drawn this frame.
    engine::RenderPipeline::Render(engine::Screen::width(), engine::Screen::height());
    const engine::Vector2 at{540, 1700};
    const auto one = [&] {
        if (!watcher->TapQualifies(at, true)) state.SkipWithError("the tap does not qualify");
        const engine::Color color = watcher->GetColorAtPixel(at);
        watcher->RequestTapParticles({at.x, at.y, 0}, color);
    };
    one();  // the first tap may size what the later ones reuse
    const long long copies = engine::RenderPipeline::readPixelsCount();
    std::uint64_t allocations = 0;
    std::int64_t taps = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::AllocationCount();
        one();
        allocations += bench::AllocationCount() - before;
        // The haptics stand-in keeps a record of its calls: emptied now and then, as a device keeps none.
        if ((++taps & 1023) == 0) engine::Haptics::ClearCalls();
    }
    state.counters["copies_per_tap"] =
        static_cast<double>(engine::RenderPipeline::readPixelsCount() - copies) / static_cast<double>(taps);
    state.counters["allocations_per_tap"] = static_cast<double>(allocations) / static_cast<double>(taps);
    state.counters["bursts"] = tap->burstsPlayed();
}
BENCHMARK(BM_TapOnHome_Burst)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
