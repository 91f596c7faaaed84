/*
 * Assembles the board screen under a canvas: its layers, the board view with its pools, the
 * storage and inventory buttons, the tutorial's targets and the surrounding panels. BoardScreen
 * does the wiring. It looks up the model and the shared proxies by object name, so those must
 * already be in the scene, then creates the layers in drawing order and fills the board view's
 * fields from them. The helpers above it each build one part, and some write back into the board
 * view or rely on names that another helper gave its nodes.
 */
#include "game/scenes/BoardScreenBuild.h"

#include <string>

#include "board/economy/BoostersProxy.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayController.h"
#include "board/model/GameplayInternalSettings.h"
#include "board/panels/InventoryItemView.h"
#include "board/panels/InventoryViewController.h"
#include "board/panels/InventoryViewControllerProxy.h"
#include "board/view/BlockedAreaView.h"
#include "board/view/BlockedAreaViewPool.h"
#include "board/view/BoardItemPool.h"
#include "board/view/BoardSlot.h"
#include "board/view/BoardViewController.h"
#include "board/view/BoardViewControllerProxy.h"
#include "board/view/BoardViewTutorialController.h"
#include "engine/core/GameObject.h"
#include "engine/render/Font.h"
#include "engine/render/Sprites.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/floatingtext/FloatingTextProxy.h"
#include "framework/presentation/haptics/VibrationsConfig.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/remoteconfig/devtools/DisableIfProd.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/tutorial/TutorialPointer.h"
#include "framework/ui/CustomButton.h"
#include "framework/utilities/pools/RectTransformPool.h"
#include "game/adapters/GameAssets.h"
#include "game/scenes/BoardItemViewBuild.h"
#include "game/scenes/EnergyPopupBuild.h"
#include "game/scenes/InfoPanelBuild.h"
#include "game/scenes/PresentationBuild.h"
#include "game/scenes/SceneBuild.h"
#include "game/scenes/ScenePalette.h"
#include "game/scenes/TaskRowBuild.h"
#include "game/scenes/TopPanelBuild.h"
#include "shell/CanvasController.h"
#include "shell/orders/TasksControllerProxy.h"

namespace tolvanne {

namespace {

constexpr engine::Color kBoardBackground{0.42f, 0.33f, 0.25f, 1};
constexpr engine::Color kButton{0.96f, 0.9f, 0.76f, 1};
using palette::kInk;
// The three pool constants are starting sizes, handed to the pools as they are set up below.
constexpr int kAreaPoolSize = 3;
constexpr int kAreaTextMin = 18;
constexpr int kAreaTextMax = 56;
constexpr int kTilePoolSize = 16;
constexpr int kItemPoolSize = 0;  // item views are made as items come onto the board
constexpr int kInventoryCards = 3;
constexpr float kInventorySize = 150;

engine::Template CellTemplate() {
    // Runs once for each cell made, so everything it needs is created inside it and nothing is
    // captured.
    return {"BoardSlot", [](engine::GameObject& root) {
                root.AddComponent<engine::RectTransform>();
                auto* image = root.AddComponent<engine::Image>();
                // Cells are only a backdrop and take no pointer; so are the two labels further
                // down.
                image->setRaycastTarget(false);
                auto* cell = root.AddComponent<BoardSlot>();
                cell->slot = image;
                // Developer labels, off in play.
                auto* labels = SceneBuild::Node(&root, "Debug");
                labels->AddComponent<DisableIfProd>();
                cell->debugText =
                    SceneBuild::Label(SceneBuild::Node(labels, "Index", {0, 0.6f}, {1, 1}), "", 20,
                                      engine::Color{0, 0, 0, 0.6f}, engine::TextAnchor::UpperLeft);
                cell->debugTextBottom =
                    SceneBuild::Label(SceneBuild::Node(labels, "Id", {0, 0}, {1, 0.4f}), "", 20,
                                      engine::Color{0, 0, 0, 0.6f}, engine::TextAnchor::LowerLeft);
                cell->debugText->setRaycastTarget(false);
                cell->debugTextBottom->setRaycastTarget(false);
                // The labels are switched off as a group, so turning on this one node brings back
                // both the index and the id.
                labels->SetActive(false);
            }};
}

engine::Template AreaTemplate() {
    return {"BlockedAreaView", [](engine::GameObject& root) {
                auto* rect = root.AddComponent<engine::RectTransform>();
                // With the pivot at the top left, an area is placed by that corner and grows right
                // and down from it.
                rect->setPivot({0, 1});
                // Fully transparent, so it draws nothing. Unlike the lock and the text, its
                // raycast setting is left alone.
                root.AddComponent<engine::Image>()->setColor(engine::Color{0, 0, 0, 0});
                auto* view = root.AddComponent<BlockedAreaView>();
                // The view lays both out to fit its area.
                view->lockImage = SceneBuild::Panel(SceneBuild::Node(&root, "Lock"), engine::Color::white());
                view->lockImage->setSprite(engine::Sprites::Get("lock"));
                view->lockImage->setRaycastTarget(false);
                view->levelText = SceneBuild::Label(SceneBuild::Node(&root, "Level"), "", kAreaTextMax,
                                                    engine::Color::white(), engine::TextAnchor::MiddleCenter);
                // One line, shrunk to fit: a 1-cell-high area still reads.
                view->levelText->setHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
                // The size is fitted between 18 and 56: a short text in a large area shows at 56,
                // and one in a narrow area shrinks, but not below 18.
                view->levelText->setResizeTextForBestFit(true);
                view->levelText->setResizeTextMinSize(kAreaTextMin);
                view->levelText->setResizeTextMaxSize(kAreaTextMax);
                view->levelText->setRaycastTarget(false);
            }};
}

// One tile of a locked area. It is a picture that takes no pointer, and its size is left to
// whoever borrows it from the pool.
engine::Template TileTemplate() {
    return {"AreaBlocker", [](engine::GameObject& root) {
                root.AddComponent<engine::RectTransform>();
                auto* image = root.AddComponent<engine::Image>();
                image->setSprite(engine::Sprites::Get("Board/LockedTile"));
                image->setRaycastTarget(false);
            }};
}

// The inventory button: the picture of the top item over its cards, its shine, and the tap.
void InventoryButton(engine::GameObject* screen, engine::GameObject* area, AnimationProxy* animations,
                     GameplayController* model, FloatingTextProxy* texts, LocalizationProxy* localization) {
    // The top of the left column: the to-meta button lies under it.
    auto* button = SceneBuild::Anchored(area, "InventoryButton", {0, 1}, {kInventorySize, kInventorySize},
                                        {BoardScreenBuild::kLeftColumnCentre - kInventorySize / 2, -6});
    // The one graphic in this button whose raycasts stay on. The cards and the picture turn theirs
    // off, so a tap anywhere reaches this panel, which is also the button's target graphic.
    auto* background = SceneBuild::Panel(button, kButton);
    auto* group = button->AddComponent<engine::CanvasGroup>();
    auto* collect = button->AddComponent<CustomButton>();
    collect->setTargetGraphic(background);

    // Insets of a tenth on each side leave the picture 120 of the button's 150.
    auto* picture = SceneBuild::Node(button, "Item", {0.1f, 0.1f}, {0.9f, 0.9f});
    auto* view = picture->AddComponent<InventoryItemView>();
    view->mainCanvasGroup = picture->AddComponent<engine::CanvasGroup>();
    view->settings = GameAssets::GameplaySettings();
    for (int i = 0; i < kInventoryCards; ++i) {
        // Cards grow and become more solid towards the front. Card 0 is inset by 0.12 with alpha
        // 0.5, card 1 by 0.08 with 0.65 and card 2 by 0.04 with 0.8, so each later card covers the
        // one before it and hides more of it.
        const float shift = 0.04f * static_cast<float>(kInventoryCards - i);
        auto* card =
            SceneBuild::Node(picture, "Card" + std::to_string(i), {shift, shift}, {1 - shift, 1 - shift});
        auto* image = SceneBuild::Panel(card, engine::Color{1, 1, 1, 0.5f + 0.15f * static_cast<float>(i)});
        image->setRaycastTarget(false);
        view->backgroundImage.emplace_back(image);
    }
    // Created after the cards, so it is drawn over them.
    view->image = SceneBuild::Panel(SceneBuild::Node(picture, "Image"), engine::Color::white());
    view->image->setRaycastTarget(false);
    // Run on the picture, not on the button, so the sweep component and its strip both belong to
    // the item view.
    BoardItemViewBuild::LightSweep(picture, animations);
    // The sweep starts left of the picture and runs past it: only its pass over the picture shows.
    picture->AddComponent<engine::RectMask2D>();
    // Looked up by the name LightSweep gives its node. The result is used without a check, so the
    // two names must stay the same.
    view->lightSweep = picture->transform()->Find("LightSweep")->gameObject();
    // Called once the view's group, cards, image and sweep are assigned, so that it has all its
    // parts to work on.
    view->Hide();

    // Lives on the screen because the button itself is switched off at the end. A controller on
    // the button would go inactive with it and couldn't bring it back.
    auto* controller = screen->AddComponent<InventoryViewController>();
    controller->inventoryItemsCanvasGroup = group;
    controller->inventoryItemView = view;
    controller->gameplayController = model;
    controller->vibrationsProxy = SceneBuild::FindIn<VibrationsProxy>("VibrationsController");
    controller->collect = collect;
    controller->floatingTextProxy = texts;
    controller->localizationProxy = localization;
    screen->AddComponent<InventoryViewControllerProxy>();
    // Off until the first item comes in.
    button->SetActive(false);
}

// The storage button and its pulse while an item hovers over it.
engine::RectTransform* StorageButton(engine::GameObject* area, BoardViewController* board) {
    // Hangs on the middle of the bottom area's right edge, 60 in from it.
    auto* button = SceneBuild::Anchored(area, "StorageButton", {1, 0.5f}, {200, 200}, {-60, 0});
    SceneBuild::Panel(button, kButton);
    // Raycasts are turned off on the label, so a press on the word still counts as a press on the
    // panel behind it.
    PresentationBuild::Keyed(
        SceneBuild::Label(SceneBuild::Node(button, "Label"), "", 40, kInk, engine::TextAnchor::MiddleCenter),
        "UI/STORAGE_TITLE", "Storage")
        ->setRaycastTarget(false);
    AnimationUnit grow;
    grow.animationTarget = AnimationTarget::LocalScale;
    grow.transformTarget = button->transform();
    grow.duration = 0.25f;
    grow.fromVector3 = engine::Vector3::one();
    grow.toVector3 = {1.15f, 1.15f, 1};
    // Copied after grow is complete, so the target, kind and duration agree and only the two ends
    // need swapping. Together they run 1 to 1.15 and back in 0.25 + 0.25 = 0.5, ending where they
    // began, so a repeat is seamless.
    AnimationUnit shrink = grow;
    shrink.fromVector3 = grow.toVector3;
    shrink.toVector3 = engine::Vector3::one();
    AnimationStage up;
    up.units = {grow};
    AnimationStage down;
    down.units = {shrink};
    // The record is kept on the board view, not on the button, so the board must exist before this
    // function is called.
    board->storageButtonAnimation.outerLoopCount = -1;
    board->storageButtonAnimation.stages = {up, down};
    return SceneBuild::RectOf(button);
}

// The tutorial's hooks: targets over the sample board's first merges (cells 23 onto 24, then the
// result onto 38), the spawner on cell 32, the star and the first locked area.
BoardViewTutorialController* Tutorial(engine::GameObject* screen, engine::GameObject* layer) {
    // On its own object: the tutorial's proxies find one client on an object, and the inventory
    // view on the screen is another.
    auto* tutorial =
        SceneBuild::Node(screen, "BoardViewTutorial")->AddComponent<BoardViewTutorialController>();
    // Each target starts as a point at the layer's centre. Its real place depends on the cell
    // index stored beside it, which is why a target and its index are always set as a pair.
    const auto target = [layer](const char* name) {
        return SceneBuild::Node(layer, name, {0.5f, 0.5f}, {0.5f, 0.5f})->transform();
    };
    tutorial->tutorialFirstMergeTarget = target("FirstMergeTarget");
    tutorial->tutorialFirstMergeTargetIndex = 23;
    tutorial->tutorialSecondMergeTarget = target("SecondMergeTarget");
    tutorial->tutorialSecondMergeTargetIndex = 24;
    tutorial->tutorialThirdMergeTarget = target("ThirdMergeTarget");
    tutorial->tutorialThirdMergeTargetIndex = 38;
    tutorial->tutorialSpawnTarget = target("SpawnTarget");
    // Taken from the controller's own constant, so the target and the tutorial's logic can't
    // disagree about the cell.
    tutorial->tutorialSpawnTargetIndex = BoardViewTutorialController::FIRST_SPAWNER_CELL;
    // The star and the locked area have no cell index here. The star is narrowed down by the tree
    // ids below instead.
    tutorial->tutorialStarTarget = target("StarTarget");
    tutorial->tutorialBlockedAreaTarget = target("BlockedAreaTarget");
    tutorial->starTargetTreeIds = {1};
    tutorial->tutorialPointer = SceneBuild::Node(layer, "TutorialPointer")->AddComponent<TutorialPointer>();
    return tutorial;
}

}  // namespace

void BoardScreenBuild::BoardScreen(engine::GameObject* canvas) {
    // These are found by object name and kept for the whole build, so renaming the scene objects
    // breaks the lookup here.
    auto* model = SceneBuild::FindIn<GameplayController>("GameplayController");
    auto* animations = SceneBuild::FindIn<AnimationProxy>("AnimationController");
    auto* screen = SceneBuild::Node(canvas, "BoardScreen");
    // This proxy and the floating-text one belong to the screen, and the board view and the
    // inventory button share them.
    auto* localization = screen->AddComponent<LocalizationProxy>();
    auto* texts = screen->AddComponent<FloatingTextProxy>();

    // Layers, bottom first: the grid, the frame, resting items, locked areas, the buttons, flights.
    auto* container = SceneBuild::Anchored(screen, "Board", {0.5f, 1}, {1080, 1500});
    // The panel is only a background; its raycasts are off so it doesn't take the pointer in place
    // of the items.
    SceneBuild::Panel(container, kBoardBackground)->setRaycastTarget(false);
    auto* grid = container->AddComponent<engine::GridLayoutGroup>();
    // The same constant goes to boardBackgroundMargin below. The two have to agree, or the board's
    // size calculation and the grid's real inset differ.
    grid->setPadding({kBoardPadding, kBoardPadding, kBoardPadding, kBoardPadding});
    grid->setSpacing({0, 0});
    auto* frame = SceneBuild::Anchored(screen, "SelectionFrame", {0.5f, 0.5f}, {150, 150});
    auto* frameImage = SceneBuild::Panel(frame, engine::Color::white());
    frameImage->setSprite(engine::Sprites::Get("Board/SelectionFrame"));
    frameImage->setRaycastTarget(false);
    auto* items = SceneBuild::Node(screen, "Items");
    auto* areas = SceneBuild::Node(screen, "LockedAreas");
    // The anchors span the full width at zero height, so the size delta below supplies all the
    // height and adds nothing to the width. With the pivot at the bottom, the area rises from the
    // screen's lower edge.
    auto* bottom = SceneBuild::Node(screen, "BottomArea", {0, 0}, {1, 0});
    SceneBuild::RectOf(bottom)->setPivot({0.5f, 0});
    // Uses the same constant as gridBottomMargin, so the space the grid leaves free is exactly
    // what the buttons occupy.
    SceneBuild::RectOf(bottom)->setSizeDelta({0, kBottomMargin});
    auto* dragged = SceneBuild::Node(screen, "DraggedItems");
    auto* effects = SceneBuild::Node(screen, "Effects");

    auto* go = screen;
    auto* board = go->AddComponent<BoardViewController>();
    board->configurableSettings = GameAssets::GameplaySettings();
    board->settings = GameAssets::GameplayInternal();
    board->controller = model;
    board->gridParent = SceneBuild::RectOf(container);
    board->draggedItemParent = SceneBuild::RectOf(dragged);
    board->gridSlotTemplate = CellTemplate();
    board->slotSprite = {engine::Sprites::Get("Board/CellLight"), engine::Sprites::Get("Board/CellDark")};
    // White leaves the light and dark cell sprites in their own colours.
    board->slotColor = {engine::Color::white(), engine::Color::white()};
    board->gridView = grid;
    board->canvasScaler = canvas->GetComponent<engine::CanvasScaler>();
    board->canvasScalerTransform = SceneBuild::RectOf(canvas);
    board->gridTopMargin = kTopMargin;
    board->gridBottomMargin = kBottomMargin;
    // Converted because the padding is an integer while this field is a float.
    board->boardBackgroundMargin = static_cast<float>(kBoardPadding);
    board->selectorScaleFactor = kSelectorScale;
    board->itemSelectionView = frame->AddComponent<engine::CanvasGroup>();
    // The frame lies over the selected item. Left blocking, it would take the next tap or drag
    // meant for that item.
    board->itemSelectionView->setBlocksRaycasts(false);
    board->tasksControllerProxy = go->AddComponent<TasksControllerProxy>();
    board->canvasController = canvas->GetComponent<CanvasController>();
    board->sfxProxy = SceneBuild::FindIn<SFXProxy>("SFXController");
    // One component fills both text fields, so the board's floating texts come from a single
    // source.
    board->floatingTextProxy = texts;
    board->textProxy = texts;
    board->localizationProxy = localization;
    board->vibrationsProxy = SceneBuild::FindIn<VibrationsProxy>("VibrationsController");
    board->vibrationsConfig = GameAssets::Vibrations();
    board->animationProxy = animations;
    board->boosterProxy = SceneBuild::FindIn<BoostersProxy>("BoostersController");

    // Made before the item template, which passes this proxy to every view it builds.
    auto* particles = BoardItemViewBuild::Particles(effects);
    auto* itemPool = items->AddComponent<BoardItemPool>();
    itemPool->itemTemplate = BoardItemViewBuild::ItemViewTemplate(animations, particles);
    itemPool->poolParent = items->transform();
    // Zero, so no item view is built in advance, unlike the areas and tiles below.
    itemPool->setInitialPoolSize(kItemPoolSize);
    board->itemPool = itemPool;
    auto* areaPool = areas->AddComponent<BlockedAreaViewPool>();
    areaPool->itemTemplate = AreaTemplate();
    areaPool->poolParent = areas->transform();
    areaPool->setInitialPoolSize(kAreaPoolSize);
    board->blockedAreaViewPool = areaPool;
    // Shares the node with the area pool, so tiles and area views are siblings under one parent
    // and both lie above the resting items.
    auto* tilePool = areas->AddComponent<RectTransformPool>();
    tilePool->itemTemplate = TileTemplate();
    tilePool->poolParent = areas->transform();
    tilePool->setInitialPoolSize(kTilePoolSize);
    board->areaBlockerPool = tilePool;

    // Proximity effects over the pair that would merge.
    for (auto* slot : {&board->itemProximityVFXOne, &board->itemProximityVFXTwo}) {
        // The loop goes through the addresses of two board fields, so each gets a glow of its own.
        // A third effect needs only another entry in the list.
        auto* glow = SceneBuild::Anchored(effects, "ProximityVFX", {0.5f, 0.5f}, {170, 170});
        SceneBuild::Panel(glow, engine::Color{1, 1, 0.6f, 0.35f})->setRaycastTarget(false);
        // Hidden until a merge is in reach; the board holds the objects and can switch them on.
        glow->SetActive(false);
        *slot = glow;
    }

    // Called for two results: the returned rect, and the pulse record it writes into the board.
    board->storageButton = StorageButton(bottom, board);
    // Only the transform matters. The node has no graphic, so the point that bends the storage
    // flight is never seen.
    board->storageItemCurve =
        SceneBuild::Anchored(screen, "StorageCurvePoint", {0.75f, 0.3f}, {10, 10})->transform();
    // Must run before the lookup below, since it creates the button under the bottom area.
    InventoryButton(screen, bottom, animations, model, texts, localization);
    // Found by name as a direct child of the bottom area. It is already inactive at this point, so
    // a search that skips inactive objects wouldn't do.
    board->inventoryRectTransform =
        SceneBuild::RectOf(bottom->transform()->Find("InventoryButton")->gameObject());
    // The burst is built on the effects layer, above the dragged items, so a merge is drawn over
    // the pieces that made it.
    BoardItemViewBuild::Reactions(board, BoardItemViewBuild::MergeEffect(effects));
    // The targets share the effects layer, so the pointer created after them also lies above the
    // items and the buttons.
    board->tutorialController = Tutorial(screen, effects);
    // Added once the board's fields are filled, on the same object as the board view it fronts.
    go->AddComponent<BoardViewControllerProxy>();
    // The panels come after the board's own layers, so whatever they add to the screen as children
    // is drawn over the board. The energy popup is last and so lies on top of the others.
    TaskRowBuild::TaskRow(screen);
    TopPanelBuild::TopPanel(screen);
    InfoPanelBuild::InfoPanel(screen);
    EnergyPopupBuild::EnergyPopup(screen);
}

}  // namespace tolvanne
