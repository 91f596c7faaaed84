// The board screen on the 63-cell board, every cell holding an item view of the game's template.
// Goals: one drag step with the point over the far corner (the hover search visits every cell)
// <= 5 us; one frame of the board screen during that drag (routines, animations, canvas layout;
// nothing is rasterised) <= 0.5 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "board/economy/EconomyController.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayController.h"
#include "board/model/GameplayInternalSettings.h"
#include "board/view/BoardItemPool.h"
#include "board/view/BoardItemView.h"
#include "board/view/BoardSlot.h"
#include "board/view/BoardViewController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/presentation/animation/AnimationController.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "game/scenes/BoardItemViewBuild.h"

using namespace tolvanne;

namespace {

// Joins the board model to its screen on a canvas, fills all the cells and holds one item in
// mid-drag, then times the drag. BoardScreen wires everything inside one lifecycle batch, runs
// frames to let it settle, spawns the items and starts dragging the view of cell (0, 0) with its
// position set to cell (6, 8). One benchmark calls CheckDragging directly with no frames in
// between; the other runs whole engine frames. The dragged view is also kept in a static of
// BoardItemView, so the fixture sets it before the drag starts and clears it when destroyed.
engine::RectTransform* Rect(const char* name, engine::Transform* parent, engine::Vector2 size) {
    auto* rect = engine::GameObject::Create(name, parent)->AddComponent<engine::RectTransform>();
    rect->setSizeDelta(size);
    return rect;
}

struct BoardScreen {
    engine::Engine engine;
    GameplayController* board = nullptr;
    BoardViewController* view = nullptr;
    // Belongs to the view's item pool and is not owned here. It stays the child of slot (0, 0)
    // during the drag, which the first benchmark checks.
    BoardItemView* dragged = nullptr;

    BoardScreen() {
        engine::Debug::SetEchoToStderr(false);
        // The same size as the scaler's reference resolution below, so the canvas is not scaled up
        // or down.
        engine::Screen::SetSize(1080, 1920);
        EconomyController::ResetStaticState();
        auto* design = engine.CreateAsset<GameplayConfigurableSettings>("Design");
        for (std::int32_t t = 0; t < 3; ++t) {
            ItemTree tree;
            tree.treeID = t;
            for (std::int32_t l = 0; l < 4; ++l) {
                Entity e;
                e.TreeID = t;
                e.NodeID = l;
                e.IsMergeable = true;
                e.Sprite = "item_" + std::to_string(t) + "_" + std::to_string(l);
                tree.itemSettings.push_back(e);
            }
            design->itemTrees.push_back(tree);
        }
        // No field is set, so the grid size comes from the asset's defaults. The fill loop and
        // GetSlot(6, 8) need these to be 7 by 9.
        auto* internal = engine.CreateAsset<GameplayInternalSettings>("Internal");

        // Fields are filled in after AddComponent, so every reference between canvas, services,
        // model and view has to be in place before the batch ends.
        engine.BeginLifecycleBatch();
        auto* canvasObject = engine::GameObject::Create("Canvas");
        auto* canvasRect = canvasObject->AddComponent<engine::RectTransform>();
        canvasObject->AddComponent<engine::Canvas>();
        auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
        scaler->setReferenceResolution({1080, 1920});
        auto* services = engine::GameObject::Create("Services");
        services->AddComponent<AnimationController>();
        auto* animations = services->AddComponent<AnimationProxy>();
        auto* particles = BoardItemViewBuild::Particles(services);

        board = engine::GameObject::Create("Board")->AddComponent<GameplayController>();
        board->configurableSettings = design;
        board->settings = internal;

        auto* container = Rect("Board", canvasRect, {100, 100});
        // Both anchors and the pivot sit at the top centre, so the board hangs from the canvas's
        // top edge and its size does not stretch with the canvas.
        container->setAnchorMin({0.5f, 1});
        container->setAnchorMax({0.5f, 1});
        container->setPivot({0.5f, 1});
        auto* grid = container->gameObject()->AddComponent<engine::GridLayoutGroup>();
        grid->setPadding({16, 16, 16, 16});
        auto* items = Rect("Items", canvasRect, {1080, 1920});
        auto* frame = Rect("Frame", canvasRect, {100, 100});
        frame->gameObject()->AddComponent<engine::Image>();

        auto* go = engine::GameObject::Create("BoardView");
        view = go->AddComponent<BoardViewController>();
        view->configurableSettings = design;
        view->settings = internal;
        view->controller = board;
        view->gridParent = container;
        view->draggedItemParent = Rect("Dragged", canvasRect, {1080, 1920});
        view->gridView = grid;
        view->canvasScaler = scaler;
        view->canvasScalerTransform = canvasRect;
        view->gridTopMargin = 250;
        view->gridBottomMargin = 290;
        view->boardBackgroundMargin = 16;
        view->itemSelectionView = frame->gameObject()->AddComponent<engine::CanvasGroup>();
        view->slotColor = {engine::Color::white(), engine::Color::white()};
        // The builder captures nothing from this constructor, so it can run at any later time. It
        // links the slot to the image on the same cell.
        view->gridSlotTemplate = engine::Template{"Cell", [](engine::GameObject& cell) {
                                                      cell.AddComponent<engine::RectTransform>();
                                                      auto* image = cell.AddComponent<engine::Image>();
                                                      cell.AddComponent<BoardSlot>()->slot = image;
                                                  }};
        auto* pool = items->gameObject()->AddComponent<BoardItemPool>();
        // The template is built around the animation proxy and the particles, so both have to
        // exist before this point.
        pool->itemTemplate = BoardItemViewBuild::ItemViewTemplate(animations, particles);
        pool->poolParent = items;
        // One view for each of the 63 cells.
        pool->setInitialPoolSize(63);
        view->itemPool = pool;
        view->animationProxy = animations;
        view->storageButton = Rect("Storage", canvasRect, {200, 200});
        engine.EndLifecycleBatch();
        // These frames run before the first item is spawned, so the view's start-up is already
        // over when the board is filled.
        engine.RunFrames(3, 1.0 / 60);

        // Every cell full, trees alternating, so the dragged item neither moves nor merges.
        for (std::int32_t i = 0; i < 63; ++i)
            board->SpawnItem(1 + i % 2, 0, false, i % 7, i / 7, true, -1, -1);
        // One second of engine time, so that whatever the 63 spawns set off can run out before the
        // drag begins.
        engine.RunFrames(60, 1.0 / 60);
        dragged = view->GetSlot(0, 0)->ChildItem.get();
        // Set before the drag routine starts, so the routine already finds this view as the
        // dragged one.
        BoardItemView::currentlyDraggedItem = dragged;
        view->StartDraggingRoutine(dragged);
        // Cell (6, 8) has flat index 62, the last one, so a search that starts from cell 0 gets
        // past no cell early.
        dragged->transform()->setPosition(view->GetSlot(6, 8)->transform()->position());
        engine.RunFrames(2, 1.0 / 60);
    }
    // The static would otherwise keep pointing at a view destroyed together with this engine, and
    // the next fixture would start with it.
    ~BoardScreen() { BoardItemView::currentlyDraggedItem = nullptr; }
};

void BM_BoardViewDragStepOverTheFarCorner(benchmark::State& state) {
    BoardScreen screen;
    // Calls the drag step on its own, so routines, animations and layout stay out of this figure.
    for (auto _ : state) screen.view->CheckDragging(screen.dragged);
    // A drag that moved or merged the item would have timed something else, so the run is reported
    // as an error instead of a figure.
    if (screen.view->GetSlot(0, 0)->ChildItem.get() != screen.dragged) state.SkipWithError("the item moved");
}
// No unit is given, so the library reports nanoseconds: the goal of 5 us reads as 5,000.
BENCHMARK(BM_BoardViewDragStepOverTheFarCorner);

void BM_BoardScreenFrameDuringADrag(benchmark::State& state) {
    BoardScreen screen;
    // A fixed step of 1/60 s makes every pass advance the engine by the same amount, however fast
    // the machine is.
    for (auto _ : state) screen.engine.RunFrame(1.0 / 60);
    // If the drag had ended, the later passes would have timed idle frames and made the figure
    // look too good.
    if (!screen.view->currentlyDraggedItem) state.SkipWithError("the drag ended");
}
BENCHMARK(BM_BoardScreenFrameDuringADrag)->Unit(benchmark::kMicrosecond);

}  // namespace
