// The board view's merge reaction on the 63-cell board with every item view in place: the
// merged-away view back to the pool, the destination re-initialised, four neighbour refreshes,
// the selection, frame, sound and haptic call. Goal <= 20 us. The model is not changed: the
// handler is called with the cells a merge reports, and each step first puts the dragged view
// back on its cell (one pool take and initialisation, included in the figure).
#include <benchmark/benchmark.h>

#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayController.h"
#include "board/model/GameplayInternalSettings.h"
#include "board/view/BlockedAreaView.h"
#include "board/view/BlockedAreaViewPool.h"
#include "board/view/BoardItemPool.h"
#include "board/view/BoardItemView.h"
#include "board/view/BoardSlot.h"
#include "board/view/BoardViewController.h"
#include "board/view/VFXBoardParticleController.h"
#include "board/view/VFXBoardParticlesProxy.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/ParticleSystem.h"
#include "framework/presentation/animation/AnimationController.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/haptics/VibrationsConfig.h"
#include "framework/presentation/haptics/VibrationsController.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "framework/presentation/sound/AudioSourcePool.h"
#include "framework/presentation/sound/SFXController.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/presentation/sound/SFXSettings.h"
#include "framework/utilities/pools/RectTransformPool.h"
#include "game/scenes/BoardItemViewBuild.h"
#include "shell/CanvasController.h"

using namespace tolvanne;

namespace {

// Builds the board screen with its pools, sound, haptics and merge effect, then times single calls
// of the view's OnItemMerge. Ui creates an object that already has a RectTransform, as a root when
// the parent is null, and the Screen constructor uses it to lay out the canvas. Model, view and
// pools are wired inside one lifecycle batch, and the cells are filled afterwards. Each pass takes
// a view from the pool, marks it as dragged, calls the handler and clears the mark. The sound
// controller's shared state is reset at both ends of a Screen's life, so only one may exist at a
// time.
engine::GameObject* Ui(engine::GameObject* parent, const char* name) {
    auto* go = engine::GameObject::Create(name, parent ? parent->transform() : nullptr);
    go->AddComponent<engine::RectTransform>();
    return go;
}

// The engine is a member and the destructor body runs before members are destroyed, so the sound
// state is reset while the controller still exists. The three pointers are not owned here and are
// valid only as long as the Screen is.
struct Screen {
    engine::Engine engine;
    GameplayController* board = nullptr;
    BoardViewController* view = nullptr;
    // Kept beside the view because the benchmark itself has to enable the view it takes for each
    // pass.
    BoardItemPool* pool = nullptr;

    Screen() {
        engine::Debug::SetEchoToStderr(false);
        // Drops what an earlier fixture in the same process may have left in the shared sound
        // state, before a new controller is added.
        SFXController::ResetSharedState();
        auto* design = engine.CreateAsset<GameplayConfigurableSettings>("Design");
        // 8 trees of 6 levels. The board is filled with trees 0 to 3 at levels 0 to 2, so raising
        // an item by one level always finds a template.
        for (std::int32_t t = 0; t < 8; ++t) {
            ItemTree tree;
            tree.treeID = t;
            for (std::int32_t l = 0; l < 6; ++l) {
                Entity e;
                e.TreeID = t;
                e.NodeID = l;
                e.IsMergeable = true;
                e.Sprite = "item_" + std::to_string(t) + "_" + std::to_string(l);
                tree.itemSettings.push_back(e);
            }
            design->itemTrees.push_back(tree);
        }
        // The highest level here is 5, so a minimum of 100 rules out merge rewards.
        design->minLevelToSpawnRewardAfterMerge = 100;
        auto* internal = engine.CreateAsset<GameplayInternalSettings>("Internal");
        // The fill loop and the flat indexes in the benchmark, x + y * 7, depend on this width and
        // height.
        internal->gridWidth = 7;
        internal->gridHeight = 9;
        auto* sfxSettings = engine.CreateAsset<SFXSettings>("SFX");
        sfxSettings->data.sfxTypeSettings = {{1.0f}, {1.0f}, {1.0f}};
        auto* haptics = engine.CreateAsset<VibrationsConfig>("Haptics");

        // Components are added first and given their references afterwards, so the wiring has to
        // be complete before the batch ends.
        engine.BeginLifecycleBatch();
        auto* services = engine::GameObject::Create("Services");
        services->AddComponent<AnimationController>();
        auto* animations = services->AddComponent<AnimationProxy>();
        auto* sources = Ui(services, "Sources")->AddComponent<AudioSourcePool>();
        // The pool builds its items from this function, so the link from an item to the audio
        // source on its own object has to be made here.
        sources->itemTemplate = engine::Template{"Source", [](engine::GameObject& g) {
                                                     auto* item = g.AddComponent<AudioSourceItem>();
                                                     item->source = g.AddComponent<engine::AudioSource>();
                                                 }};
        sources->poolParent = sources->transform();
        auto* sfx = services->AddComponent<SFXController>();
        sfx->sfxSettings = sfxSettings;
        sfx->audioSourcePool = sources;
        // Only its presence on the object matters. The view is given a VibrationsProxy below and
        // never this controller.
        auto* vibrations = services->AddComponent<VibrationsController>();
        (void)vibrations;
        auto* canvasController = services->AddComponent<CanvasController>();

        auto* canvasObject = Ui(nullptr, "Canvas");
        canvasObject->AddComponent<engine::Canvas>()->setRenderMode(engine::RenderMode::ScreenSpaceOverlay);
        auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
        // This fixture does not set a screen size, so the scale follows from whatever size the
        // engine has and the 1080 by 1920 reference.
        scaler->setUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->setReferenceResolution({1080, 1920});
        auto* grid = Ui(canvasObject, "Grid");
        auto* items = Ui(canvasObject, "Items");
        auto* flying = Ui(canvasObject, "Flying");
        auto* frame = Ui(canvasObject, "Frame");
        auto* effects = Ui(canvasObject, "Effects");
        pool = items->AddComponent<BoardItemPool>();
        // The item template needs the animation proxy and a particle set, which is why the
        // services and the Effects object are created earlier.
        pool->itemTemplate =
            BoardItemViewBuild::ItemViewTemplate(animations, BoardItemViewBuild::Particles(effects));
        pool->poolParent = items->transform();
        auto* areas = canvasObject->AddComponent<BlockedAreaViewPool>();
        areas->itemTemplate = engine::Template{"Area", [](engine::GameObject& g) {
                                                   g.AddComponent<engine::RectTransform>();
                                                   g.AddComponent<BlockedAreaView>();
                                               }};
        areas->poolParent = canvasObject->transform();
        auto* tiles = canvasObject->AddComponent<RectTransformPool>();
        tiles->itemTemplate =
            engine::Template{"Tile", [](engine::GameObject& g) { g.AddComponent<engine::RectTransform>(); }};
        tiles->poolParent = canvasObject->transform();

        board = engine::GameObject::Create("Board")->AddComponent<GameplayController>();
        board->configurableSettings = design;
        // The board holds the design asset in two fields. Both get the same one, so its rules read
        // the same item trees whichever field they use.
        board->gameplayConfigurableSettings = design;
        board->settings = internal;

        view = Ui(canvasObject, "BoardView")->AddComponent<BoardViewController>();
        view->configurableSettings = design;
        view->settings = internal;
        view->controller = board;
        // From turns the plain transform into a RectTransform. Ui has already put one on each
        // object passed to it here.
        view->gridParent = engine::RectTransform::From(grid->transform());
        view->draggedItemParent = engine::RectTransform::From(flying->transform());
        view->gridSlotTemplate = engine::Template{"Cell", [](engine::GameObject& g) {
                                                      g.AddComponent<engine::RectTransform>();
                                                      // The right side of an assignment is evaluated
                                                      // first, so the image is added to the cell before
                                                      // the BoardSlot that points to it.
                                                      g.AddComponent<BoardSlot>()->slot =
                                                          g.AddComponent<engine::Image>();
                                                  }};
        view->slotSprite = {nullptr};
        view->slotColor = {engine::Color::white()};
        view->itemPool = pool;
        view->blockedAreaViewPool = areas;
        view->areaBlockerPool = tiles;
        view->gridView = grid->AddComponent<engine::GridLayoutGroup>();
        view->canvasScaler = scaler;
        view->canvasScalerTransform = engine::RectTransform::From(canvasObject->transform());
        view->gridTopMargin = view->gridBottomMargin = 300;
        view->itemSelectionView = frame->AddComponent<engine::CanvasGroup>();
        view->canvasController = canvasController;
        view->sfxProxy = services->AddComponent<SFXProxy>();
        view->vibrationsProxy = services->AddComponent<VibrationsProxy>();
        view->vibrationsConfig = haptics;
        view->animationProxy = animations;
        BoardItemViewBuild::Reactions(view, BoardItemViewBuild::MergeEffect(effects));
        // A silent clip lets the handler go through its sound step without an audio asset. At 0.1
        // s it has long ended by the 1.5 s frame in the benchmark.
        view->merge = engine::AudioClip::CreateSilent("merge", 0.1f);
        engine.EndLifecycleBatch();
        // The view gets two frames to start before the items are spawned, so it is already running
        // when the board is filled.
        engine.RunFrames(2);
        // A full board: every cell has its item view.
        for (std::int32_t i = 0; i < 63; ++i)
            board->SpawnItem(i % 4, (i / 4) % 3, false, i % 7, i / 7, true, -1, -1);
    }
    ~Screen() { SFXController::ResetSharedState(); }
};

// The handler runs against the same two cells on every pass. As the model stays as it was, nothing
// but the dragged view has to be restored.
void BM_MergeReaction(benchmark::State& state) {
    Screen s;
    // The drop of cell (2, 4) onto (3, 4): the cells as the model reports them after the merge.
    GridSlotData source = s.board->grid[static_cast<std::size_t>(2 + 4 * 7)];
    // Both cells are copies, so raising the level below leaves the board's own grid untouched.
    // Cell (3, 4) is index 31 and holds level (31 / 4) % 3 = 1, so the handler is told of level 2.
    GridSlotData destination = s.board->grid[static_cast<std::size_t>(3 + 4 * 7)];
    destination.Entity.NodeID += 1;
    std::int64_t steps = 0;
    for (auto _ : state) {
        // The dragged view back on its cell.
        BoardItemView* dragged = s.view->PrepareNewView(source);
        // The handler sends the dragged view back to the pool, so every pass has to take one out
        // and enable it again. Without that the second pass would have no view to merge away.
        s.pool->EnablePoolItem(dragged);
        // The handler finds the view to merge away through this field, so it has to be set before
        // the call.
        s.view->currentlyDraggedItem = dragged;
        s.view->OnItemMerge(source, destination, false, false);
        // Cleared so that the engine frame below does not run with a drag still in progress.
        s.view->currentlyDraggedItem = nullptr;
        // Sounds and effects started by the handler pile up while no frame runs. Clearing them
        // once in 256 passes keeps the pile bounded, and pausing the timer that rarely keeps the
        // cost of pausing itself small.
        if (++steps % 256 == 0) {
            state.PauseTiming();
            s.engine.RunFrame(1.5);  // the sounds and the merge effect's delayed switch-off finish
            state.ResumeTiming();
        }
    }
}
// The figure comes out in nanoseconds, the library's default, so the goal of 20 us reads as
// 20,000.
BENCHMARK(BM_MergeReaction);

}  // namespace
