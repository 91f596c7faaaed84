// The windowed game frame with its hand-off to the window: the game booted as the headless host
// boots it into the game scene, drawn into a desktop window (needs a display: under Xvfb, a screen
// of at least 1200x2134 gives the 1080x1920 window). Goal: <= 6 ms per frame at 1080x1920, for the
// board as it idles (its sparkles redrawn where they change) and for a frame drawn whole.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "GameSceneRun.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopWindow.h"
#include "engine/render/RenderPipeline.h"
#include "services/core/Core.h"

namespace {
using benchsupport::LoadAverage;
using benchsupport::ScratchDir;
using namespace tolvanne;

// Opens the window, boots the game scene and times event pumping, the game frame, rendering and
// presentation together. With whole set, each frame is rendered and presented in full; otherwise
// only what changed is handed over. A failed step reports its error through the benchmark state
// and returns before the timed loop.
void WindowedFrame(benchmark::State& state, bool whole) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display (run under Xvfb)");
        return;
    }
    engine::Debug::SetEchoToStderr(false);
    engine::DesktopWindow window;
    std::string error;
    if (!window.Open("Tolvanne bench", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Set before the scene boots, so that the game starts at the window's real pixel size, which
    // is also the size rendered below.
    engine::Screen::SetSize(window.pixelWidth(), window.pixelHeight());
    {
        // The enclosing block ends the run before the window is closed and the core's run is
        // forgotten. The two variants use different scratch names, so they do not share a folder.
        benchsupport::GameSceneRun run(ScratchDir(whole ? "window-whole" : "window-changes").string());
        if (!run.error().empty()) {
            state.SkipWithError(run.error().c_str());
            return;
        }
        std::shared_ptr<engine::Texture> frame;
        long long redrawn = 0;
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) {
            window.PumpEvents();
            run.Frame();
            // Lets go of the previous frame before the next is rendered; otherwise this function
            // would still hold the old texture while the new one is made.
            frame.reset();
            if (whole) {
                frame = engine::RenderPipeline::Render(engine::Screen::width(), engine::Screen::height());
                window.Present(*frame);
                ++redrawn;
            } else {
                auto drawn =
                    engine::RenderPipeline::RenderChanges(engine::Screen::width(), engine::Screen::height());
                // Only the frame member is moved out, so the changed flag and the regions can
                // still be read below.
                frame = std::move(drawn.frame);
                // An unchanged frame is not presented at all. A changed one with an empty region
                // list is presented whole, so an empty list must not be read as "nothing to do".
                if (drawn.changed) {
                    ++redrawn;
                    if (drawn.regions.empty())
                        window.Present(*frame);
                    else
                        window.PresentRegions(*frame, drawn.regions);
                }
            }
        }
        // Wall time over the whole loop: 300 iterations in 1.5 s give 5.00 ms, which meets the
        // goal. Zero iterations give 0 instead of a division by zero.
        const double ms =
            state.iterations()
                ? std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                          .count() /
                      static_cast<double>(state.iterations())
                : 0;
        std::printf(
            "windowed %dx%d game frame with its hand-off, %s: %.2f ms, goal <= 6 ms: %s; load average %.2f\n",
            window.pixelWidth(), window.pixelHeight(), whole ? "drawn whole" : "changes only", ms,
            ms <= 6 ? "met" : "NOT met", LoadAverage());
        state.counters["width"] = window.pixelWidth();
        state.counters["height"] = window.pixelHeight();
        // Is 1 when drawn whole; otherwise the share of frames that had something to present.
        state.counters["redrawn/frame"] =
            state.iterations() ? static_cast<double>(redrawn) / static_cast<double>(state.iterations()) : 0;
        state.counters["goal_ms"] = 6;
        state.counters["load"] = LoadAverage();
    }
    window.Close();
    Palvorn::Core::ForgetRun();
    engine::Screen::SetSize(1080, 1920);
}

void BM_WindowedBoardFrame_Changes(benchmark::State& state) {
    WindowedFrame(state, false);
}
// Real time makes the benchmark count time spent waiting on the display, which CPU time would
// leave out.
BENCHMARK(BM_WindowedBoardFrame_Changes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WindowedBoardFrame_Whole(benchmark::State& state) {
    WindowedFrame(state, true);
}
BENCHMARK(BM_WindowedBoardFrame_Whole)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
