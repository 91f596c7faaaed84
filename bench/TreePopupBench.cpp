// Opening the item-tree popup for the longest chain of the sample trees: cells from the pool, the
// grid's layout and the draw list of the frame that shows it. Goal < 1 ms. The popup is the game
// scene's (built by the game's builder) over the content's trees; each opening is closed again
// outside the timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>

#include "AllocationCounter.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "engine/render/DrawList.h"
#include "engine/ui/UiSystem.h"
#include "game/adapters/GameAssets.h"
#include "game/scenes/TreePopupBuild.h"
#include "shell/feedback/TreeViewController.h"
#include "shell/feedback/TreeViewPopup.h"

using namespace tolvanne;

namespace {

struct PopupScene {
    engine::Engine engine{engine::Clock::Mode::Manual};
    TreeViewPopup* popup = nullptr;
    Vector2i longest;

    PopupScene() {
        engine::Debug::SetEchoToStderr(false);
        engine::Screen::SetSize(1080, 1920);
        const auto data = std::filesystem::temp_directory_path() / "tolvanne-bench-tree-popup";
        engine::Application::ConfigureFolders(data.string(), TOLVANNE_CONTENT_DIR);
        engine.BeginLifecycleBatch();
        TreePopupBuild::GameScene();
        engine.EndLifecycleBatch();
        engine.RunFrames(2, 1.0 / 60);
        popup = TreeViewController::instance()->treeViewPopups[0].get();
        std::int32_t levels = 0;
        for (const ItemTree& tree : GameAssets::GameplaySettings()->itemTrees)
            if (tree.Length() > levels) {
                levels = tree.Length();
                longest = {tree.treeID, tree.Length() / 2};
            }
    }
};

void BM_TreePopupOpenLongestChain(benchmark::State& state) {
    PopupScene scene;
    engine::UiSystem* ui = engine::UiSystem::Get();
    engine::DrawList dl;
    std::uint64_t allocations = 0;
    std::int64_t openings = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::AllocationCount();
        scene.popup->Initialize(scene.longest);
        ui->RunLayoutPhase();
        dl.Clear();
        ui->BuildDrawList(dl);
        benchmark::DoNotOptimize(dl.items.data());
        allocations += bench::AllocationCount() - before;
        ++openings;
        state.PauseTiming();
        scene.popup->HidePopup();
        state.ResumeTiming();
    }
    if (scene.popup->treeViews.size() != 0) state.SkipWithError("the popup did not close");
    state.counters["cells"] = static_cast<double>(
        GameAssets::GameplaySettings()->itemTrees[static_cast<std::size_t>(scene.longest.x)].Length());
    state.counters["allocsPerOpening"] = openings ? static_cast<double>(allocations) / openings : 0;
}
BENCHMARK(BM_TreePopupOpenLongestChain)->Unit(benchmark::kMicrosecond);

}  // namespace
