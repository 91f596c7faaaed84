/*
 * Builds a live board screen for tests and drives it frame by frame. The constructor sets up the
 * canvas, event system, services, timers, wallet and board model; MakeView then adds the view with
 * its pools, buttons and tutorial parts. Put and At work on the model's grid, while Down, Move,
 * Up, Tap and Drag feed pointer input and run frames so that the view can react. Cell, ItemOn and
 * Centre read the view, so they need MakeView first. Input, running animations, the dragged item
 * and some proxies hold static state, which the destructor clears for the next test.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardFixture.h"
#include "board/BoardTestSupport.h"
#include "board/economy/BoostersController.h"
#include "board/economy/BoostersProxy.h"
#include "board/model/GameplayController.h"
#include "board/view/BlockedAreaView.h"
#include "board/view/BlockedAreaViewPool.h"
#include "board/view/BoardItemPool.h"
#include "board/view/BoardItemView.h"
#include "board/view/BoardSlot.h"
#include "board/view/BoardViewController.h"
#include "board/view/BoardViewTutorialController.h"
#include "board/view/ItemViewFixture.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/presentation/floatingtext/FloatingTextProxy.h"
#include "framework/presentation/haptics/VibrationsConfig.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/time/TimerController.h"
#include "framework/time/UnifiedTime.h"
#include "framework/tutorial/TutorialPointer.h"
#include "framework/utilities/pools/RectTransformPool.h"
#include "shell/CanvasController.h"
#include "shell/orders/TasksControllerProxy.h"

namespace boardtest {

// The board screen over a 1080 x 1920 overlay canvas at scale 1, so screen pixels are world units:
// a 7 x 9 board under a 250-unit top margin, cells 149.71 units wide, the storage button below.
class BoardViewFixture : public BoardFixture {
protected:
    // The margins and padding decide the cell size. Across, (1080 - 2 * 16) / 7 gives 149.71.
    // Down, nine such rows and the padding take 1379.4 of the 1920 - 250 - 290 = 1380 units left,
    // so the width is the tighter limit by a hair. A change to one of these constants can make the
    // height the limit and move the cell centres.
    static constexpr float kTopMargin = 250;
    static constexpr float kBottomMargin = 290;
    static constexpr int kPadding = 16;

    BoardViewFixture() {
        // Same size as the scaler's reference resolution below, which is what gives scale 1. With
        // another size the pixel points fed to Input would no longer equal the world positions
        // that Centre returns.
        engine::Screen::SetSize(1080, 1920);
        engine::Input::Reset();
        tolvanne::TasksControllerProxy::SetFirstTaskCompleteForTesting(false);
        // The third area repeats the first, so there is a duplicate beside the distinct one. The
        // design has to be filled before MakeBoard runs below.
        design->initialBlockedAreas = {{0, 0, 2, 1}, {3, 7, 2, 2}, {0, 0, 2, 1}};
        design->blockAreaQuestRequirements = {4, 6, 9};

        // Fields are set after AddComponent, so objects are created and wired within one batch;
        // the particle container, the effects and the timer's clock are in place by the time it
        // ends.
        e.BeginLifecycleBatch();
        auto* go = engine::GameObject::Create("Canvas");
        canvasRect = go->AddComponent<engine::RectTransform>();
        canvas = go->AddComponent<engine::Canvas>();
        scaler = go->AddComponent<engine::CanvasScaler>();
        scaler->setReferenceResolution({1080, 1920});
        canvasController = go->AddComponent<tolvanne::CanvasController>();
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        // The running animations are static; leftovers of an earlier test go before this test's
        // controller is added.
        tolvanne::AnimationController::runningAnimations().clear();
        auto* services = engine::GameObject::Create("Services");
        services->AddComponent<tolvanne::AnimationController>();
        animations = services->AddComponent<tolvanne::AnimationProxy>();
        auto* particles = services->AddComponent<tolvanne::VFXBoardParticleController>();
        particles->particleContainer = boardviewtest::UiNode(services, "Container")->transform();
        // The effects get a template whose callback adds nothing, so playing one creates no
        // particle system of its own.
        for (auto* effect : {&particles->spawnerVFXParticleSystem, &particles->chestVFXParticleSystem,
                             &particles->bubbleVFXParticleSystem})
            *effect = engine::Template{"Effect", [](engine::GameObject&) {}};
        particleProxy = services->AddComponent<tolvanne::VFXBoardParticlesProxy>();
        auto* timers = engine::GameObject::Create("Timers");
        time = timers->AddComponent<tolvanne::UnifiedTime>();
        timers->AddComponent<tolvanne::TimerController>()->time = time;
        e.EndLifecycleBatch();

        MakeWallet()->RecreateDefaultStateCloud();
        board = MakeBoard();
        // The board runs on the same clock object as the TimerController above, so both see the
        // same time.
        board->time = time;
        // A fixed seed makes the board's random draws repeat from run to run.
        board->random.InitState(7);
    }
    ~BoardViewFixture() override {
        engine::Input::Reset();
        tolvanne::TasksControllerProxy::ClearFirstTaskCompleteForTesting();
        // A test may end in mid-drag, as after Drag with release false; the static pointer would
        // then outlive the item's view.
        tolvanne::BoardItemView::currentlyDraggedItem = nullptr;
        tolvanne::AnimationController::runningAnimations().clear();
        tolvanne::FloatingTextProxy::ClearForTesting();
    }

    // Sets the size alone; anchors, pivot and position keep their defaults, and callers such as
    // MakeView change them afterwards.
    static engine::RectTransform* Rect(const std::string& name, engine::Transform* parent,
                                       engine::Vector2 size = {100, 100}) {
        auto* rect = engine::GameObject::Create(name, parent)->AddComponent<engine::RectTransform>();
        rect->setSizeDelta(size);
        return rect;
    }

    // The view as the game scene lays it out; the first frame passes before it returns.
    tolvanne::BoardViewController* MakeView(bool settle = true) {
        // cellSprites and scalerOverride are read during this call, so a test sets them
        // beforehand. A second call overwrites view, storage, the pools and the other pointers,
        // and the helpers then act on the newer view. With settle false no frame runs, and the
        // caller can watch the first ones itself.
        e.BeginLifecycleBatch();
        engine::Transform* root = canvasRect;
        auto* container = Rect("Board", root);
        // Anchors and pivot at the top centre let the container hang from the top edge, so a
        // change in its height moves the bottom edge and not the top.
        container->setAnchorMin({0.5f, 1});
        container->setAnchorMax({0.5f, 1});
        container->setPivot({0.5f, 1});
        gridLayout = container->gameObject()->AddComponent<engine::GridLayoutGroup>();
        gridLayout->setPadding({kPadding, kPadding, kPadding, kPadding});
        auto* items = Rect("Items", root, {1080, 1920});
        auto* dragged = Rect("Dragged", root, {1080, 1920});
        auto* frame = Rect("Frame", root);
        // The selection frame must not take raycasts, or it could catch a press meant for the item
        // it surrounds.
        frame->gameObject()->AddComponent<engine::Image>()->setRaycastTarget(false);
        storage = Rect("Storage", root, {200, 200});
        // Anchored to the bottom right corner: the offset of (-150, 150) puts its pivot at (930,
        // 150) on the 1080-unit canvas. The inventory button mirrors it at (150, 150) from the
        // left corner.
        storage->setAnchorMin({1, 0});
        storage->setAnchorMax({1, 0});
        storage->setAnchoredPosition({-150, 150});
        inventoryButton = Rect("Inventory", root, {200, 200});
        inventoryButton->setAnchorMin({0, 0});
        inventoryButton->setAnchorMax({0, 0});
        inventoryButton->setAnchoredPosition({150, 150});

        auto* go = engine::GameObject::Create("BoardView");
        view = go->AddComponent<tolvanne::BoardViewController>();
        view->configurableSettings = design;
        view->settings = internal;
        view->controller = board;
        view->gridParent = container;
        view->draggedItemParent = dragged;
        view->gridView = gridLayout;
        view->canvasScaler = scaler;
        // Normally the canvas's own rectangle; a test that needs other screen proportions puts its
        // own in scalerOverride.
        view->canvasScalerTransform = scalerOverride ? scalerOverride : canvasRect;
        view->gridTopMargin = kTopMargin;
        view->gridBottomMargin = kBottomMargin;
        // The same value as the grid layout's padding, so the background margin and the cells'
        // inset agree.
        view->boardBackgroundMargin = kPadding;
        view->selectorScaleFactor = 1.1f;
        view->itemSelectionView = frame->gameObject()->AddComponent<engine::CanvasGroup>();
        view->slotColor = {engine::Color{1, 1, 1, 1}, engine::Color{0.9f, 0.9f, 0.9f, 1}};
        view->slotSprite = cellSprites;
        // Each cell's BoardSlot points to the image on its own object. The image takes no
        // raycasts, so a press passes through the cell.
        view->gridSlotTemplate = engine::Template{"Cell", [](engine::GameObject& cell) {
                                                      cell.AddComponent<engine::RectTransform>();
                                                      auto* image = cell.AddComponent<engine::Image>();
                                                      image->setRaycastTarget(false);
                                                      cell.AddComponent<tolvanne::BoardSlot>()->slot = image;
                                                  }};
        itemPool = go->AddComponent<tolvanne::BoardItemPool>();
        itemPool->poolParent = items;
        // Items get the animation and particle proxies made in the constructor, so effects started
        // by an item go through the same services that the test can inspect.
        itemPool->itemTemplate = boardviewtest::ItemViewTemplate(animations, particleProxy);
        view->itemPool = itemPool;
        areaPool = go->AddComponent<tolvanne::BlockedAreaViewPool>();
        areaPool->poolParent = root;
        areaPool->itemTemplate = engine::Template{"Area", [](engine::GameObject& area) {
                                                      area.AddComponent<engine::RectTransform>();
                                                      area.AddComponent<tolvanne::BlockedAreaView>();
                                                  }};
        view->blockedAreaViewPool = areaPool;
        tilePool = go->AddComponent<tolvanne::RectTransformPool>();
        tilePool->poolParent = root;
        // Tiles are bare rectangles with no graphic: tests can check their number and place but
        // see nothing drawn.
        tilePool->itemTemplate = engine::Template{
            "Tile", [](engine::GameObject& tile) { tile.AddComponent<engine::RectTransform>(); }};
        view->areaBlockerPool = tilePool;
        view->canvasController = canvasController;
        view->tasksControllerProxy = go->AddComponent<tolvanne::TasksControllerProxy>();
        view->storageButton = storage;
        view->inventoryRectTransform = inventoryButton;
        // Both text fields hold one proxy, so a message counts the same whichever field the view
        // uses.
        view->floatingTextProxy = view->textProxy = go->AddComponent<tolvanne::FloatingTextProxy>();
        view->localizationProxy = go->AddComponent<tolvanne::LocalizationProxy>();
        view->vibrationsProxy = go->AddComponent<tolvanne::VibrationsProxy>();
        vibrations = e.CreateAsset<tolvanne::VibrationsConfig>("Vibrations");
        view->vibrationsConfig = vibrations;
        view->animationProxy = animations;
        view->spawnTimeSlot = 0.25f;
        view->spawnTimeRewardInventory = 0.25f;
        view->storageButtonAnimation =
            boardviewtest::Record(storage, 1, 0.5f, tolvanne::AnimationTarget::LocalScale);
        // The recorded unit's target is replaced here: the button grows to 1.2 in x and y while z
        // stays 1.
        view->storageButtonAnimation.stages[0].units[0].toVector3 = {1.2f, 1.2f, 1};
        view->itemProximityVFXOne = Rect("ProximityOne", root)->gameObject();
        view->itemProximityVFXTwo = Rect("ProximityTwo", root)->gameObject();

        tutorial = go->AddComponent<tolvanne::BoardViewTutorialController>();
        pointer = go->AddComponent<tolvanne::TutorialPointer>();
        tutorial->tutorialPointer = pointer;
        // The targets share the name "Target", so tell them apart through the controller's fields
        // and not by a search for the name.
        for (auto* target : {&tutorial->tutorialFirstMergeTarget, &tutorial->tutorialSecondMergeTarget,
                             &tutorial->tutorialThirdMergeTarget, &tutorial->tutorialSpawnTarget,
                             &tutorial->tutorialStarTarget, &tutorial->tutorialBlockedAreaTarget})
            *target = Rect("Target", root);
        view->tutorialController = tutorial;
        e.EndLifecycleBatch();
        // Frames run after the batch has ended, with the wiring complete. Two of them give
        // start-up and layout time to finish before a test reads cell positions.
        if (settle) Frames(2);
        return view;
    }

    // A fixed step of 1/60 s: Frames(30) is half a second, whatever the speed of the machine.
    void Frames(int n) { e.RunFrames(n, 1.0 / 60.0); }

    // A fresh copy of the template on the cell; the view follows through the model's event.
    void Put(std::int32_t tree, std::int32_t level, std::int32_t x, std::int32_t y) {
        board->SpawnItem(tree, level, false, x, y, true, -1, -1);
    }
    tolvanne::GridSlotData& At(std::int32_t x, std::int32_t y) {
        // Cells lie row by row, seven to a row: (3, 7) is index 3 + 7 * 7 = 52 and the last cell
        // (6, 8) is 62. Nothing checks the range, and x = 7 would land on the next row's first
        // cell. The result is a reference, so a write changes the model directly without going
        // through SpawnItem.
        return board->grid[static_cast<std::size_t>(x + y * 7)];
    }
    tolvanne::BoardSlot* Cell(std::int32_t x, std::int32_t y) const { return view->GetSlot(x, y); }
    tolvanne::BoardItemView* ItemOn(std::int32_t x, std::int32_t y) const {
        // Null means either that the view has no slot there or that the slot holds no item; use
        // Cell to tell the two apart.
        tolvanne::BoardSlot* cell = Cell(x, y);
        return cell ? cell->ChildItem.get() : nullptr;
    }
    // The screen point of a cell's centre (the canvas is drawn at scale 1).
    engine::Vector2 Centre(std::int32_t x, std::int32_t y) const {
        // The cell must exist, as its pointer is used unchecked. The position is that of the
        // transform, so it is the centre as long as the cell's pivot is.
        const engine::Vector3 p = Cell(x, y)->transform()->position();
        return {p.x, p.y};
    }

    void Down(engine::Vector2 p) {
        // One frame follows each pointer event, so a press and its release are handled in separate
        // frames; Tap therefore takes two frames.
        engine::Input::FeedPointerDown(p);
        Frames(1);
    }
    void Move(engine::Vector2 p) {
        engine::Input::FeedPointerMove(p);
        Frames(1);
    }
    void Up(engine::Vector2 p) {
        engine::Input::FeedPointerUp(p);
        Frames(1);
    }
    void Tap(engine::Vector2 p) {
        Down(p);
        Up(p);
    }
    // A press at a, ten moves a frame apart to b, and the release at b.
    void Drag(engine::Vector2 a, engine::Vector2 b, bool release = true) {
        Down(a);
        // From x = 100 to 200 the moves stop at 110, 120 and so on; t ends at exactly 1, so the
        // last move is already on b before the release. With the press and the release the drag
        // takes 12 frames, or 0.2 s. With release false the pointer stays down at b, and the test
        // can look at the drag under way.
        for (int i = 1; i <= 10; ++i) {
            const float t = static_cast<float>(i) / 10;
            Move({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
        if (release) Up(b);
    }

    std::vector<engine::SpritePtr> cellSprites;       // cell backgrounds of the next view
    engine::RectTransform* scalerOverride = nullptr;  // a fixture scaler rectangle, when set
    // The pointers from here to board are filled by the constructor; the fixture doesn't delete
    // what they point to.
    tolvanne::AnimationProxy* animations = nullptr;
    tolvanne::VFXBoardParticlesProxy* particleProxy = nullptr;
    engine::RectTransform* canvasRect = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::CanvasScaler* scaler = nullptr;
    tolvanne::CanvasController* canvasController = nullptr;
    tolvanne::UnifiedTime* time = nullptr;
    tolvanne::GameplayController* board = nullptr;
    // The pointers from here on stay null until MakeView fills them.
    tolvanne::BoardViewController* view = nullptr;
    engine::GridLayoutGroup* gridLayout = nullptr;
    engine::RectTransform* storage = nullptr;
    engine::RectTransform* inventoryButton = nullptr;
    tolvanne::BoardItemPool* itemPool = nullptr;
    tolvanne::BlockedAreaViewPool* areaPool = nullptr;
    tolvanne::RectTransformPool* tilePool = nullptr;
    tolvanne::VibrationsConfig* vibrations = nullptr;
    tolvanne::BoardViewTutorialController* tutorial = nullptr;
    tolvanne::TutorialPointer* pointer = nullptr;
};

}  // namespace boardtest
