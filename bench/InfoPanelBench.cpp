// The item info panel's rebuild for a selected item of each kind: texts, translations of the
// English content, buttons and, where the kind has one, its countdown. Goal <= 50 us per kind.
// The panel is the game scene's (built by the game's builder) over the content's board model.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "board/model/BubbleConfig.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayController.h"
#include "board/model/GameplayInternalSettings.h"
#include "board/panels/BoardItemInfoPanelView.h"
#include "board/view/BoardItemView.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/time/TimerController.h"
#include "framework/time/UnifiedTime.h"
#include "game/adapters/GameAssets.h"
#include "game/scenes/InfoPanelBuild.h"
#include "game/scenes/SceneBuild.h"

using namespace tolvanne;

namespace {

// Sets up a board with one cell per kind of item and times the panel being told of a selection. A
// Kind value is at once the cell's index in the grid, the view's index in views, the index of its
// label and the benchmark's argument, so these must stay in step. PanelScene builds the scene in a
// lifecycle batch, runs two frames, finds the panel, then puts the cells into their states and
// makes a view for each. The benchmark selects the same view over and over.
enum Kind {
    kPlain,
    kConsumable,
    kLockedChest,
    kUnlockingChest,
    kCrate,
    kSpawner,
    kRecharging,
    kBubble,
    kHidden
};
// Same order as Kind, since the label is looked up by its value; a new kind needs its name at the
// matching place.
const char* const kKindNames[] = {"plain",   "consumable", "lockedChest", "unlockingChest", "crate",
                                  "spawner", "recharging", "bubble",      "hidden"};

struct PanelScene {
    engine::Engine engine{engine::Clock::Mode::Manual};
    GameplayController* board = nullptr;
    BoardItemInfoPanelView* panel = nullptr;
    std::vector<BoardItemView*> views;

    PanelScene() {
        engine::Debug::SetEchoToStderr(false);
        const auto data = std::filesystem::temp_directory_path() / "tolvanne-bench-info-panel";
        engine::Application::ConfigureFolders(data.string(), TOLVANNE_CONTENT_DIR);
        engine.BeginLifecycleBatch();
        auto* timers = engine::GameObject::Create("Timers");
        // The right side of an assignment is evaluated first, so UnifiedTime is added before the
        // TimerController that receives it.
        timers->AddComponent<TimerController>()->time = timers->AddComponent<UnifiedTime>();
        auto* go = engine::GameObject::Create("GameplayController");
        board = go->AddComponent<GameplayController>();
        board->settings = GameAssets::GameplayInternal();
        board->configurableSettings = board->gameplayConfigurableSettings = GameAssets::GameplaySettings();
        board->bubbleConfig = GameAssets::Bubbles();
        auto* canvas = SceneBuild::Node(nullptr, "GameCanvas");
        SceneBuild::RootCanvas(canvas, 0);
        auto* screen = SceneBuild::Node(canvas, "BoardScreen");
        screen->AddComponent<LocalizationProxy>();
        auto* bottom = SceneBuild::Node(screen, "BottomArea", {0, 0}, {1, 0});
        engine::RectTransform::From(bottom->transform())->setSizeDelta({0, 290});
        InfoPanelBuild::InfoPanel(screen);
        engine.EndLifecycleBatch();
        engine.RunFrames(2, 1.0 / 60);
        panel = engine.FindObjectOfType<BoardItemInfoPanelView>();

        // Overwrites the cell's entity with a fresh one from the template and returns the cell by
        // reference, so the caller can set the flags that make up the kind. The reference holds as
        // long as the grid is not resized.
        const auto place = [&](std::int32_t x, std::int32_t tree, std::int32_t level) -> GridSlotData& {
            GridSlotData& cell = board->grid[static_cast<std::size_t>(x)];
            cell.Entity = Entity::FromTemplate(board->configurableSettings->GetEntity(tree, level));
            return cell;
        };
        place(kPlain, 1, 2);
        place(kConsumable, 9, 1);
        place(kLockedChest, 13, 2).Entity.IsLocked = true;
        GridSlotData& unlocking = place(kUnlockingChest, 13, 1);
        // An unlocking chest carries both flags; the locked chest above has IsLocked alone. The
        // timer is started with the ID of the entity just placed, so it has to come after place.
        unlocking.Entity.IsLocked = unlocking.Entity.IsUnlocking = true;
        board->StartUnlockChestTimer(unlocking.Entity.ID, 900);
        place(kCrate, 23, 0);
        place(kSpawner, 0, 1);
        GridSlotData& recharging = place(kRecharging, 0, 0);
        recharging.Entity.IsRecharging = true;
        board->StartSpawnerRechargeTimer(recharging.Entity.ID, 600);
        board->freeSpawnerRechargeSpeedUpTokenCount = 0;
        place(kBubble, 1, 1).Entity.IsInBubble = true;
        // Hidden is a state of the slot, unlike the other kinds, whose flags sit on the entity.
        place(kHidden, 2, 3).SlotState = SlotState::Hidden;
        // Runs after all cells have their final state, and pushes in Kind order so that views[k]
        // shows kind k.
        for (int k = kPlain; k <= kHidden; ++k) {
            auto* view = engine::GameObject::Create("Item")->AddComponent<BoardItemView>();
            view->parentSlotData = board->grid[static_cast<std::size_t>(k)];
            views.push_back(view);
        }
    }
};

void BM_InfoPanelRebuild(benchmark::State& state) {
    PanelScene scene;
    BoardItemView* item = scene.views[static_cast<std::size_t>(state.range(0))];
    // One selection before the timing proves that this kind yields a description. If it is empty,
    // SkipWithError keeps the timed loop from running, so no figure is reported for an empty
    // panel.
    scene.panel->OnNewItemSelected(item);
    if (scene.panel->itemDescription->text().empty()) state.SkipWithError("the panel described nothing");
    std::int64_t rebuilds = 0;
    for (auto _ : state) {
        scene.panel->OnNewItemSelected(item);
        benchmark::DoNotOptimize(scene.panel->itemDescription->text().data());
        // The recharging spawner's countdown waits for the frame's end: let the frames run now and then.
        if (++rebuilds % 4096 == 0) {
            // Reached on passes 4096, 8192 and so on. The frame is kept off the clock, and its
            // length of 0 asks for no advance of game time.
            state.PauseTiming();
            scene.engine.RunFrame(0);
            state.ResumeTiming();
        }
    }
    state.SetLabel(kKindNames[state.range(0)]);
}
// DenseRange includes both ends, giving nine runs from 0 to 8; kPlain must stay first and kHidden
// last for all kinds to be measured.
BENCHMARK(BM_InfoPanelRebuild)->DenseRange(kPlain, kHidden)->Unit(benchmark::kMicrosecond);

}  // namespace
