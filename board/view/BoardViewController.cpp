/*
 * Shows the board and turns taps and drags into requests to the game model, which owns the state.
 * Awake computes the cell size, subscribes to the model and builds the cells; a frame after Start
 * their world positions are cached, and the hit tests of a drag rest on them. Cell views, cached
 * positions and model cells share one index, x + y * gridWidth. A first tap selects and a second
 * one acts. A drag is checked once a frame by CheckDragging and settled by StopDraggingRoutine.
 * Static operations work on the current instance and do nothing without one.
 */
#include "board/view/BoardViewController.h"

#include <algorithm>
#include <cmath>

#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayController.h"
#include "board/model/GameplayInternalSettings.h"
#include "board/view/BlockedAreaView.h"
#include "board/view/BlockedAreaViewPool.h"
#include "board/view/BoardItemPool.h"
#include "board/view/BoardItemView.h"
#include "board/view/BoardViewTutorialController.h"
#include "board/view/IOrderProgress.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/floatingtext/FloatingTextProxy.h"
#include "framework/presentation/haptics/VibrationsConfig.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/time/Timer.h"
#include "framework/ui/IMainCanvas.h"
#include "framework/utilities/extensions/VectorExtensions.h"
#include "framework/utilities/formatting/TimeFormatter.h"
#include "framework/utilities/grid/GridBFS.h"
#include "framework/utilities/pools/RectTransformPool.h"

namespace tolvanne {

namespace Wait = engine::Wait;

namespace {

// At this canvas height the editor's margins hold as given; ComputeLayout adjusts them for other
// heights.
constexpr float kReferenceHeight = 1920;

// Falls back to the term itself, so a missing translation shows its key and not an empty text. The
// static controller is asked just when no proxy is given, not after the proxy has failed.
std::string Translate(const LocalizationProxy* localization, const std::string& term) {
    std::string text;
    if (localization) {
        if (localization->TryGetTranslation(term, text)) return text;
    } else if (LocalizationController::TryGetTranslation(term, text)) {
        return text;
    }
    return term;
}

// A missing component gives the origin, so callers may pass the result of a cell lookup unchecked.
engine::Vector3 PositionOf(const engine::Component* c) {
    return c ? c->transform()->position() : engine::Vector3{};
}

// The part of an area that lies on the board, as cell bounds [x0, x1) x [y0, y1), empty when
// none does. An area from a script or a stored record may hold any numbers: its cells off the
// board have nothing to show, and walking them could take hours.
struct CellSpan {
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

CellSpan OnTheBoard(const BoardRect& area, std::int32_t width, std::int32_t height) {
    // The sums are taken in 64 bits because position plus size may pass the 32-bit range. An area
    // at x = -1 with width 3 on a board 7 wide gives x0 = 0 and x1 = min(2, 7) = 2, so columns 0
    // and 1 remain.
    const std::int64_t x0 = std::max<std::int64_t>(area.x, 0), y0 = std::max<std::int64_t>(area.y, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{area.x} + area.width, width);
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{area.y} + area.height, height);
    // An empty span comes back as all zeros, so loops over it do not run and its width and height
    // count as 0.
    if (x1 <= x0 || y1 <= y0) return {};
    // The narrowing loses nothing here: a span that is not empty lies between 0 and the board's
    // width and height.
    return {static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0), static_cast<std::int32_t>(x1),
            static_cast<std::int32_t>(y1)};
}

}  // namespace

// ---- Shared operations ----

BoardSlot* BoardViewController::GetSlot(std::int32_t x, std::int32_t y) {
    BoardViewController* view = instance();
    // Both coordinates are checked before they are joined into an index. On a board 7 wide, (7, 0)
    // would otherwise give index 7, which is the cell (0, 1).
    if (!view || x < 0 || y < 0 || x >= view->gridWidth || y >= view->gridHeight) return nullptr;
    return view->SlotAt(x + y * view->gridWidth);
}

BoardItemView* BoardViewController::GetCurrentlySelectedItem() {
    BoardViewController* view = instance();
    return view ? view->currentlySelectedItem.get() : nullptr;
}

engine::ListenerToken BoardViewController::SubscribeOnNewItemSelected(
    std::function<void(BoardItemView*)> handler) {
    // The handler is kept by the current instance. A subscriber that comes before there is one
    // gets an empty token and hears nothing.
    BoardViewController* view = instance();
    return view ? view->onNewItemSelected.Add(std::move(handler)) : engine::ListenerToken{};
}

void BoardViewController::UnsubscribeOnNewItemSelected(engine::ListenerToken token) {
    if (BoardViewController* view = instance()) view->onNewItemSelected.Remove(token);
}

void BoardViewController::SetSelectionLock(bool locked) {
    // The lock makes TrySelectItem refuse, also for clearing the selection; Deselect still works
    // under it.
    if (BoardViewController* view = instance()) view->selectionBlocked = locked;
}

void BoardViewController::SetDraggingLock(bool locked) {
    // Read when a drag starts, so a drag that is already running goes on.
    if (BoardViewController* view = instance()) view->draggingBlocked = locked;
}

void BoardViewController::Deselect() {
    // Forgets the item without calling the listeners or touching the frame. TrySelectItem(nullptr)
    // is the call that does all three.
    if (BoardViewController* view = instance()) view->currentlySelectedItem = nullptr;
}

bool BoardViewController::TrySelectItemChild(std::int32_t index) {
    BoardViewController* view = instance();
    if (!view) return false;
    const BoardSlot* cell = view->SlotAt(index);
    // An empty cell or an index off the table passes null on, which clears the selection unless it
    // is locked.
    return view->TrySelectItem(cell ? cell->ChildItem.get() : nullptr);
}

void BoardViewController::UpdateTaskMatchingState(const std::vector<Vector2i>& items, std::int32_t callerID,
                                                  const engine::SpritePtr& highlightSprite,
                                                  MatchingItemHighlightPosition position) {
    BoardViewController* view = instance();
    if (!view || !view->controller) return;
    const auto& cells = view->controller->grid;
    for (std::int32_t i = 0; i < view->CellCount(); ++i) {
        const BoardSlot* slot = view->SlotAt(i);
        BoardItemView* item = slot ? slot->ChildItem.get() : nullptr;
        if (!item || static_cast<std::size_t>(i) >= cells.size()) continue;
        const GridSlotData& cell = cells[static_cast<std::size_t>(i)];
        // An item's kind is the pair of tree and node, and the entries of items are read the same
        // way. Kind and eligibility come from the model's cell, not from the data the view
        // carries.
        const Vector2i kind{cell.Entity.TreeID, cell.Entity.NodeID};
        const bool matching =
            std::find(items.begin(), items.end(), kind) != items.end() && cell.EligibleForTask();
        // Items that do not match are told so too. A call with a shorter list therefore reaches
        // the items that an earlier call had marked.
        item->SetMatching(matching, callerID, highlightSprite, position);
    }
}

void BoardViewController::UpdateAdventureMatchingState(const std::vector<Vector2i>& items) {
    BoardViewController* view = instance();
    if (!view || !view->controller) return;
    const auto& cells = view->controller->grid;
    for (std::int32_t i = 0; i < view->CellCount(); ++i) {
        const BoardSlot* slot = view->SlotAt(i);
        BoardItemView* item = slot ? slot->ChildItem.get() : nullptr;
        if (!item || static_cast<std::size_t>(i) >= cells.size()) continue;
        const GridSlotData& cell = cells[static_cast<std::size_t>(i)];
        const Vector2i kind{cell.Entity.TreeID, cell.Entity.NodeID};
        // Works as the task marks do, but asks whether the item can be moved and needs no caller
        // id.
        item->SetAdventureMatching(std::find(items.begin(), items.end(), kind) != items.end() &&
                                   cell.CanBeMoved());
    }
}

// ---- Creation ----

void BoardViewController::Awake() {
    // One controller serves the board at a time. The newer one replaces the earlier one, whose
    // OnDestroy then leaves instance_ alone because it no longer points to it.
    if (BoardViewController* earlier = instance_.get(); earlier && earlier != this)
        engine::Object::Destroy(earlier->gameObject());
    instance_.reset(this);
    // One finger at a time on the board.
    engine::Input::setMultiTouchEnabled(false);

    gridWidth = settings ? settings->gridWidth : 0;
    gridHeight = settings ? settings->gridHeight : 0;
    if (gridWidth <= 0 || gridHeight <= 0 || gridWidth * gridHeight > kMaxCells) {
        // The cell table and the grid search hold 64 cells; a larger board would overrun them.
        engine::Debug::LogError("[BoardView] A board of " + std::to_string(gridWidth) + " x " +
                                    std::to_string(gridHeight) + " cells does not fit the " +
                                    std::to_string(kMaxCells) + "-cell table; no board is shown",
                                this);
        // Without cells the handlers have nothing to work on, so they test this flag first, and
        // Start does not launch its routine. The return also skips the subscriptions and the
        // pools.
        boardValid_ = false;
        return;
    }
    boardValid_ = true;
    if (gridView) {
        gridView->setConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
        gridView->setConstraintCount(gridWidth);
    }
    // Has to come before the selection frame is sized and the grid is built, as both rely on the
    // layout it sets.
    ComputeLayout();
    SubscribeToModel();
    if (itemSelectionView) {
        if (auto* frame = engine::RectTransform::From(itemSelectionView->transform()))
            frame->setSizeDelta(
                {gridItemDimension * selectorScaleFactor, gridItemDimension * selectorScaleFactor});
        itemSelectionView->setAlpha(0);
    }
    if (blockedAreaViewPool) blockedAreaViewPool->Initialize();
    if (areaBlockerPool) areaBlockerPool->Initialize();
    if (itemPool) itemPool->Initialize();
    timeText.reserve(10);
    BuildGrid();
}

// Finds the largest square cell that fits the canvas both ways and sizes the board's background
// from it. It adds to the margins in place, so a second call would add the excess again.
void BoardViewController::ComputeLayout() {
    const float height = canvasScalerTransform ? canvasScalerTransform->rect().height : kReferenceHeight;
    const float referenceWidth = canvasScaler ? canvasScaler->referenceResolution().x : 1080;
    const float excess = height - kReferenceHeight;
    // At a canvas height of 2120 the excess is 200 and each margin grows by 100. At 1820 the
    // excess is -100: the bottom margin stays as it is and the top one loses 50.
    gridBottomMargin += std::max(0.0f, excess) * 0.5f;
    gridTopMargin += excess * 0.5f;

    engine::Vector2 spacing{0, 0};
    engine::RectOffset padding;
    if (gridView) {
        spacing = gridView->spacing();
        padding = gridView->padding();
    }
    const auto w = static_cast<float>(gridWidth);
    const auto h = static_cast<float>(gridHeight);
    // Margins, paddings and the gaps between cells are taken off before dividing; h cells have h -
    // 1 gaps. In the width, 7 columns with a spacing of 5 and paddings of 10 leave 1080 - (30 +
    // 20) = 1030, about 147 for each cell.
    const float byHeight = (height - (gridTopMargin + gridBottomMargin + spacing.y * (h - 1) +
                                      static_cast<float>(padding.top) + static_cast<float>(padding.bottom))) /
                           h;
    const float byWidth = (referenceWidth - (spacing.x * (w - 1) + static_cast<float>(padding.left) +
                                             static_cast<float>(padding.right))) /
                          w;
    // The smaller of the two keeps the cells square and the board inside both limits.
    gridItemDimension = std::min(byHeight, byWidth);
    halfItemDimension = gridItemDimension * 0.5f;
    if (gridView) gridView->setCellSize({gridItemDimension, gridItemDimension});
    if (gridParent) {
        gridParent->setSizeDelta({2 * boardBackgroundMargin + gridItemDimension * w,
                                  2 * boardBackgroundMargin + gridItemDimension * h});
        const engine::Vector2 at = gridParent->anchoredPosition();
        // The x set in the editor is kept; just the distance from the top follows the margin.
        gridParent->setAnchoredPosition({at.x, -gridTopMargin});
    }
}

void BoardViewController::BuildGrid() {
    // Cells of an earlier build are destroyed first, so building again does not leave a second set
    // on the board.
    for (const auto& old : grid)
        if (old) engine::Object::Destroy(old->gameObject());
    grid.assign(static_cast<std::size_t>(CellCount()), nullptr);
    const GridSlotData empty;
    // Row by row, so that the copies are created in the order of their indices and the layout
    // group, held to gridWidth columns, puts each where its index says.
    for (std::int32_t y = 0; y < gridHeight; ++y) {
        for (std::int32_t x = 0; x < gridWidth; ++x) {
            const std::int32_t index = x + y * gridWidth;
            engine::GameObject* copy =
                engine::Instantiate(gridSlotTemplate, gridParent ? gridParent->transform() : transform());
            BoardSlot* cell = copy ? copy->GetComponentInChildren<BoardSlot>(true) : nullptr;
            if (!cell) {
                engine::Debug::LogError("[BoardView] The cell template has no cell view", this);
                if (copy) engine::Object::Destroy(copy);
                // The place in the table stays null. Code that goes through SlotAt has to allow
                // for such a gap.
                continue;
            }
            copy->transform()->setLocalRotation(engine::Quaternion::identity());
            copy->transform()->setLocalScale(engine::Vector3::one());
            // A model with fewer cells than the board is filled up with the default record, so the
            // cell view gets valid data either way.
            const bool hasModelCell = controller && static_cast<std::size_t>(index) < controller->grid.size();
            const GridSlotData& data =
                hasModelCell ? controller->grid[static_cast<std::size_t>(index)] : empty;
            engine::SpritePtr sprite;
            engine::Color color = engine::Color::white();
            if (!slotSprite.empty()) {
                // Sprites repeat along the index. With two sprites on a board 7 wide, cell 0 takes
                // sprite 0 and cell 7 right below it takes 7 % 2 = 1, which makes a chequered
                // board; an even width would give stripes. The colour uses the same position and
                // stays white if the list is too short for it.
                const std::size_t k = static_cast<std::size_t>(index) % slotSprite.size();
                sprite = slotSprite[k];
                if (k < slotColor.size()) color = slotColor[k];
            } else if (!slotColor.empty()) {
                color = slotColor[static_cast<std::size_t>(index) % slotColor.size()];
            }
            cell->Initialize(x, y, data, sprite, color);
            grid[static_cast<std::size_t>(index)] = cell;
        }
    }
}

void BoardViewController::Start() {
    if (boardValid_) StartRoutine(AfterFirstFrame());
}

engine::Routine BoardViewController::AfterFirstFrame() {
    // The cells were created in Awake; the frame in between lets the layout place them before
    // their positions are read.
    co_await Wait::NextFrame{};
    if (tutorialController) tutorialController->Init(grid);
    const float worldScale = canvasScalerTransform ? canvasScalerTransform->localScale().x : 1.0f;
    // Turns the half size from canvas units into world units, the units of the cached positions:
    // 70 at a canvas scale of 0.5 becomes 35. It must run once, as each run scales again.
    // gridItemDimension stays in canvas units, which the size settings use.
    halfItemDimension *= worldScale;
    for (std::int32_t i = 0; i < CellCount(); ++i)
        gridSlotPositions[static_cast<std::size_t>(i)] = PositionOf(SlotAt(i));
    scaleFactor = worldScale;
    onBoardViewStateChanged.Invoke();
}

// Each subscription goes into subscriptions_, so one Clear drops them together and an event added
// here needs no removal of its own. Chest unlocks and spawner recharges share one handler for
// their timers.
void BoardViewController::SubscribeToModel() {
    if (controller) {
        GameplayController* model = controller.get();
        subscriptions_.Add(model->onItemSpawned, this, &BoardViewController::SpawnItem);
        subscriptions_.Add(model->onItemSpawnedFromSpawner, this, &BoardViewController::SpawnItemFromSpawner);
        subscriptions_.Add(model->onItemConsumed, this, &BoardViewController::ConsumeItem);
        subscriptions_.Add(model->onItemsMerged, this, &BoardViewController::OnItemMerge);
        subscriptions_.Add(model->onItemsSwapped, this, &BoardViewController::OnItemsSwapped);
        subscriptions_.Add(model->onItemRemovedFromBoard, this, &BoardViewController::OnItemRemovedFromBoard);
        subscriptions_.Add(model->onBlockedAreaStateChanged, this,
                           &BoardViewController::OnBlockedAreaStateChanged);
        subscriptions_.Add(model->onBubbleRemovedFromItem, this,
                           &BoardViewController::OnBubbleRemovedFromItem);
        subscriptions_.Add(model->onGameStateFullyLoaded, this, &BoardViewController::OnGameStateFullyLoaded);
        subscriptions_.Add(model->onSlotDataUpdated, this, &BoardViewController::OnSlotDataUpdated);
        subscriptions_.Add(model->onBoardFull, this, &BoardViewController::OnBoardFull);
        subscriptions_.Add(model->onItemSellUndo, this, &BoardViewController::OnItemSellUndo);
        subscriptions_.Add(model->onChestUnlockUpdate, this, &BoardViewController::OnTimerUpdate);
        subscriptions_.Add(model->onSpawnerRechargeUpdate, this, &BoardViewController::OnTimerUpdate);
        subscriptions_.Add(model->onSpawnerStartedRecharging, this,
                           &BoardViewController::OnSpawnerStartedRecharging);
        subscriptions_.Add(model->onSpawningItemFromSlotFailed, this,
                           &BoardViewController::OnSpawningItemFromSlotFailed);
    }
    if (canvasController)
        subscriptions_.Add(canvasController->ToMetaButtonClicked(), this,
                           &BoardViewController::OnToMetaButtonClicked);
}

void BoardViewController::UnsubscribeFromModel() {
    subscriptions_.Clear();
}

void BoardViewController::OnDestroy() {
    UnsubscribeFromModel();
    // A controller that has already been replaced must not clear the reference to its successor.
    if (instance_.get() == this) instance_.reset();
}

// ---- Cells ----

BoardSlot* BoardViewController::SlotAt(std::int32_t index) const {
    // Checked against the table and not the board's size, so it also answers null while the table
    // is still empty.
    if (index < 0 || static_cast<std::size_t>(index) >= grid.size()) return nullptr;
    return grid[static_cast<std::size_t>(index)].get();
}

engine::Transform* BoardViewController::SlotTransformAt(std::int32_t index) const {
    BoardSlot* cell = SlotAt(index);
    return cell ? cell->transform() : nullptr;
}

BoardSlot* BoardViewController::SlotOf(Slot cell) const {
    if (cell.x < 0 || cell.y < 0 || cell.x >= gridWidth || cell.y >= gridHeight) return nullptr;
    return SlotAt(cell.x + cell.y * gridWidth);
}

// ---- Selection ----

void BoardViewController::MoveFrameTo(engine::Vector3 worldPosition) {
    if (itemSelectionView) itemSelectionView->transform()->setPosition(worldPosition);
}

// Hiding works through opacity, so the frame can be moved while it is hidden.
void BoardViewController::ShowFrame(bool shown) {
    if (itemSelectionView) itemSelectionView->setAlpha(shown ? 1.0f : 0.0f);
}

bool BoardViewController::TrySelectItem(BoardItemView* newItem) {
    if (!boardValid_ || selectionBlocked) return false;
    // Listeners are called just when the selection changes, and after it is stored, so a handler
    // that asks for the selected item gets the new one. Selecting the same item again still places
    // the frame below.
    if (newItem != currentlySelectedItem.get()) {
        currentlySelectedItem = newItem;
        onNewItemSelected.Invoke(newItem);
    }
    if (!newItem) {
        ShowFrame(false);
        return true;
    }
    const GridSlotData data = newItem->GetGridSlotData();
    const GridSlotData* cell = nullptr;
    // The view's record gives the coordinates; entity and state are taken from the model's cell.
    // If the model has no such cell, the view's own record serves instead.
    if (controller && data.x >= 0 && data.y >= 0 && data.x < gridWidth && data.y < gridHeight) {
        const auto index = static_cast<std::size_t>(data.x + data.y * gridWidth);
        if (index < controller->grid.size()) cell = &controller->grid[index];
    }
    if (cell && cell->Blocked) return false;
    // Placed on the cell and not on the item, which may be away from it, for example under the
    // finger.
    MoveFrameTo(PositionOf(SlotOf(data)));
    ShowFrame(true);
    const Entity& entity = cell ? cell->Entity : data.Entity;
    const SlotState state = cell ? cell->SlotState : data.SlotState;
    // The sound is played for an immovable spawner and for a chest in any state.
    if (((entity.IsSpawner && state == SlotState::Immovable) || entity.IsChest()) && sfxProxy)
        sfxProxy->PlaySound(inactiveTap, SoundType::Effect, 1, false);
    return true;
}

// True for the last level of a tree unless that level is a spawner. In a tree of 8 levels that is
// node 7, since 7 + 1 == 8. Unknown or negative ids give false.
bool BoardViewController::CheckIfMaxLevelItem(std::int32_t treeID, std::int32_t nodeID) const {
    if (!configurableSettings || treeID < 0 || nodeID < 0) return false;
    const auto& trees = configurableSettings->itemTrees;
    if (static_cast<std::size_t>(treeID) >= trees.size()) return false;
    const auto& levels = trees[static_cast<std::size_t>(treeID)].itemSettings;
    if (static_cast<std::size_t>(nodeID) + 1 != levels.size()) return false;
    return !levels[static_cast<std::size_t>(nodeID)].IsSpawner;
}

// ---- Locked areas ----

BlockedAreaView* BoardViewController::GetNextBlockedAreaView() const {
    // New areas are appended, so the front entry is the one that has been on the board longest.
    return activeAreaBlockerViews.empty() ? nullptr : activeAreaBlockerViews.front().second.get();
}

void BoardViewController::SetNextBlockedAreaUnlockedState() {
    if (BlockedAreaView* view = GetNextBlockedAreaView()) view->SetUnlockedState();
}

void BoardViewController::RemoveTaskItemsFromBoard(const std::vector<std::int32_t>& indices) {
    if (!controller) return;
    for (const std::int32_t index : indices) controller->RemoveItemFromBoard(index, ItemRemovalSource::Task);
}

void BoardViewController::OnBlockedAreaStateChanged(const BoardRect& area, bool wasAdded) {
    if (!boardValid_) return;
    if (wasAdded) {
        if (!blockedAreaViewPool) return;
        BlockedAreaView* view = blockedAreaViewPool->GetItemFromPool();
        if (!view) return;
        std::size_t k = 0;
        // Finds the area's place in the initial list, which also picks its required level. If
        // equal areas are listed, the last one counts; an area that is not listed uses entry 0.
        if (configurableSettings) {
            const auto& initial = configurableSettings->initialBlockedAreas;
            for (std::size_t i = 0; i < initial.size(); ++i)
                if (initial[i] == area) k = i;
        }
        // Stays 0 if there is no requirement at that place.
        std::int32_t level = 0;
        if (configurableSettings && k < configurableSettings->blockAreaQuestRequirements.size())
            level = configurableSettings->blockAreaQuestRequirements[k];
        // Drawn where it lies on the board, so that an area reaching past it covers nothing else.
        const CellSpan cells = OnTheBoard(area, gridWidth, gridHeight);
        const engine::Vector3 corner =
            PositionOf(cells.Empty() ? GetSlot(area.x, area.y) : GetSlot(cells.x0, cells.y0));
        // The position so far is a cell's centre; half a cell to the left and up gives the corner
        // of the area. A centre of (100, 500) with a half size of 70 gives (30, 570).
        const engine::Vector3 position{corner.x - halfItemDimension, corner.y + halfItemDimension, 0};
        view->Initialize(level,
                         engine::RectF{static_cast<float>(area.x), static_cast<float>(area.y),
                                       static_cast<float>(area.width), static_cast<float>(area.height)},
                         position, static_cast<float>(cells.x1 - cells.x0) * gridItemDimension,
                         static_cast<float>(cells.y1 - cells.y0) * gridItemDimension,
                         [this](BlockedAreaView*) { onBlockedAreaSelected.Invoke(); });
        blockedAreaViewPool->EnablePoolItem(view);
        activeAreaBlockerViews.emplace_back(area, view);
        for (std::int32_t x = cells.x0; x < cells.x1; ++x) {
            for (std::int32_t y = cells.y0; y < cells.y1; ++y) {
                const Vector2i cell{x, y};
                // Tiles are kept by cell, so a cell covered by two areas keeps the tile of the
                // first.
                if (activeAreaBlockers.count(cell)) {
                    engine::Debug::LogWarning("Duplicate area blockers on board!", this);
                    continue;
                }
                const BoardSlot* slot = GetSlot(x, y);
                if (!slot || !areaBlockerPool) continue;  // the model warned about cells off the grid
                engine::RectTransform* tile = areaBlockerPool->GetItemFromPool();
                if (!tile) continue;
                activeAreaBlockers[cell] = tile;
                // The tile hangs under the area's view and goes to the front of the sibling list,
                // so that it is drawn behind the view's other parts. Position and size are set
                // after the change of parent, because they must hold under the new one.
                tile->SetParent(view->transform());
                tile->SetAsFirstSibling();
                const engine::Vector3 at = PositionOf(slot);
                tile->setPosition({at.x, at.y, 0});
                // Exactly its cell: a larger tile would spill past the board's edge and over neighbours.
                tile->setSizeDelta({gridItemDimension, gridItemDimension});
                tile->setLocalRotation(engine::Quaternion::identity());
                tile->setLocalScale(engine::Vector3::one());
                areaBlockerPool->EnablePoolItem(tile);
            }
        }
        // The tutorial points at an area just when it is the sole one on the board at that moment.
        if (activeAreaBlockerViews.size() == 1 && tutorialController)
            tutorialController->SetBloackAreaTarget(PositionOf(view));
        return;
    }
    // Announced even when no view is found for the area. In that case the matching hidden event
    // does not follow.
    onBlockedAreaViewStartedHiding.Invoke();
    const auto found = std::find_if(activeAreaBlockerViews.begin(), activeAreaBlockerViews.end(),
                                    [&](const auto& entry) { return entry.first == area; });
    if (found == activeAreaBlockerViews.end() || !found->second) return;
    engine::Ref<BlockedAreaView> view = found->second;
    // Tiles and entry are given up when the animation has ended. Until then GetNextBlockedAreaView
    // can still return this view.
    view->PlayHideAnimation([this, area, view] {
        // Computed again from the area, with the same clipping as when it was added, so the loop
        // visits the same cells.
        const CellSpan cells = OnTheBoard(area, gridWidth, gridHeight);
        for (std::int32_t x = cells.x0; x < cells.x1; ++x) {
            for (std::int32_t y = cells.y0; y < cells.y1; ++y) {
                const auto tile = activeAreaBlockers.find(Vector2i{x, y});
                if (tile == activeAreaBlockers.end()) {
                    engine::Debug::LogWarning("Requested area blocker not found!", this);
                    continue;
                }
                // The tiles go back before the view they hang under.
                if (areaBlockerPool && tile->second) areaBlockerPool->PutItemBackToPool(tile->second.get());
                activeAreaBlockers.erase(tile);
            }
        }
        if (blockedAreaViewPool && view) blockedAreaViewPool->PutItemBackToPool(view.get());
        // Searched again because the list may have changed while the animation ran, which would
        // have made the earlier iterator invalid.
        const auto entry = std::find_if(activeAreaBlockerViews.begin(), activeAreaBlockerViews.end(),
                                        [&](const auto& e) { return e.first == area; });
        if (entry != activeAreaBlockerViews.end()) activeAreaBlockerViews.erase(entry);
        onBlockedAreaViewHidden.Invoke();
    });
}

// ---- Loading and leaving ----

void BoardViewController::OnGameStateFullyLoaded() {
    if (!boardValid_) return;
    // Brings the views that already rest on cells in line with the loaded states. Empty cells are
    // passed over.
    for (std::int32_t i = 0; i < CellCount(); ++i) {
        const BoardSlot* slot = SlotAt(i);
        BoardItemView* item = slot ? slot->ChildItem.get() : nullptr;
        if (item && controller && static_cast<std::size_t>(i) < controller->grid.size())
            item->SetState(controller->grid[static_cast<std::size_t>(i)].SlotState);
    }
    onBoardViewStateChanged.Invoke();
}

void BoardViewController::OnToMetaButtonClicked() {
    if (!boardValid_) return;
    if (controller) controller->PopSoldItemStack();
    TrySelectItem(nullptr);
    // Reaches the listeners even if nothing was selected or the selection is locked. After a real
    // change they hear null twice, so handlers must bear a repeated call.
    onNewItemSelected.Invoke(nullptr);
}

// ---- Developer operations ----

namespace {

// The selected item's cell index, or -1 without a selection or off the board.
std::int32_t SelectedIndex(const BoardItemView* selected, std::int32_t width, std::int32_t height) {
    if (!selected) return -1;
    const GridSlotData cell = selected->GetGridSlotData();
    if (cell.x < 0 || cell.y < 0 || cell.x >= width || cell.y >= height) return -1;
    return cell.x + cell.y * width;
}

}  // namespace

void BoardViewController::LevelUpSelectedItem() {
    // The index comes from the item's own record. The change is asked of the model and no view is
    // touched here; without a selection nothing happens.
    const std::int32_t index = SelectedIndex(currentlySelectedItem.get(), gridWidth, gridHeight);
    if (index >= 0 && controller) controller->IncrementEntityNodeIDInSlot(index);
}

void BoardViewController::LevelDownSelectedItem() {
    const std::int32_t index = SelectedIndex(currentlySelectedItem.get(), gridWidth, gridHeight);
    if (index >= 0 && controller) controller->DecrementEntityNodeIDInSlot(index);
}

void BoardViewController::DeleteSelectedItemDebug() {
    const std::int32_t index = SelectedIndex(currentlySelectedItem.get(), gridWidth, gridHeight);
    if (index >= 0 && controller) controller->RemoveItemFromBoard(index, ItemRemovalSource::Debug);
}

// ---- Taps ----

void BoardViewController::TryPerformItemOnClickAction(BoardItemView* item, const GridSlotData& data) {
    if (!boardValid_ || !item || !controller) return;
    // The first tap on an item just selects it. What follows needs the item to be selected
    // already.
    if (item != currentlySelectedItem.get()) {
        TrySelectItem(item);
        return;
    }
    // The model has the first say. The branches below explain to the player why the tap did
    // nothing.
    if (controller->TryPerformEntityAction(data)) return;
    if (data.Entity.IsSpawner && !data.Entity.IsChest()) {
        ShowSpawnerWait(item, data);
        return;
    }
    // From here on the item is a chest, either counting down or still locked; a chest in neither
    // state gets no message.
    if (!data.Entity.IsChest()) return;
    if (data.Entity.IsUnlocking) {
        timeText.clear();
        TimeFormatter::AppendFormattedTime(controller->GetChestUnlockRemainingTime(data), timeText);
        if (floatingTextProxy) floatingTextProxy->ShowText(timeText, PositionOf(item));
    } else if (data.Entity.IsLocked) {
        // A double tap starts the unlocking, a single one shows the hint.
        if (item->isDoubledTapped()) {
            controller->StartChestUnlock(data);
        } else if (floatingTextProxy) {
            floatingTextProxy->ShowText(Translate(localizationProxy.get(), "UI/FLOATING_LOCKED"),
                                        PositionOf(item));
        }
    }
}

// Tells the player how long an empty or recharging spawner needs. Just the coordinates of the tap
// are used; the rest is read from the model.
void BoardViewController::ShowSpawnerWait(BoardItemView* item, Slot tapped) {
    if (!floatingTextProxy || !controller || tapped.x < 0 || tapped.y < 0 || tapped.x >= gridWidth ||
        tapped.y >= gridHeight)
        return;
    const auto index = static_cast<std::size_t>(tapped.x + tapped.y * gridWidth);
    if (index >= controller->grid.size()) return;
    // The model's cell: the tap may have just emptied it.
    const GridSlotData& cell = controller->grid[index];
    const Entity& spawner = cell.Entity;
    // No message for a limited spawner or one in a cell that is not unlocked; the next line also
    // leaves out one that still has items and is not recharging.
    if (!spawner.IsSpawner || spawner.LimitedSpawn || cell.SlotState != SlotState::Unlocked) return;
    if (!spawner.IsRecharging && spawner.AvailableItemsToSpawn > 0) return;
    // Recharging waits for the whole recharge; an empty one otherwise for its next charge.
    float left = 0;
    if (spawner.IsRecharging) {
        left = controller->GetSpawnerRechargeRemainingTime(cell);
    } else if (const auto found = controller->spawnerCooldownTimers.find(spawner.ID);
               found != controller->spawnerCooldownTimers.end() && found->second) {
        // If the spawner has no timer, the time stays 0 and is shown as such.
        left = found->second->RemainingTime();
    }
    std::string text = Translate(localizationProxy.get(), kRechargingTerm);
    timeText.clear();
    TimeFormatter::AppendFormattedTime(std::max(left, 0.0f), timeText);
    // Replaces the first placeholder, which is 6 characters long: in "Back in [TIME]" it is found
    // at 8 and characters 8 to 13 give way to the time. A translation without it is shown
    // unchanged.
    if (const std::size_t at = text.find("[TIME]"); at != std::string::npos) text.replace(at, 6, timeText);
    floatingTextProxy->ShowText(text, PositionOf(item));
}

void BoardViewController::OnBoardFull() {
    if (vibrationsProxy && vibrationsConfig)
        vibrationsProxy->TapticVibrate(vibrationsConfig->OnBoardFullVibrationType());
    const std::string text = Translate(localizationProxy.get(), "UI/FLOATING_BOARD_FULL");
    BoardItemView* selected = currentlySelectedItem.get();
    // The device vibrates in any case, but the text needs a selected spawner, since it is shown at
    // that item.
    if (selected && selected->GetGridSlotData().Entity.IsSpawner && textProxy)
        textProxy->ShowText(text, PositionOf(selected));
}

// ---- Drags ----

void BoardViewController::HideProximityEffects() {
    if (itemProximityVFXOne) itemProximityVFXOne->SetActive(false);
    if (itemProximityVFXTwo) itemProximityVFXTwo->SetActive(false);
}

void BoardViewController::StartDraggingRoutine(BoardItemView* item) {
    if (!boardValid_ || !item) return;
    if (draggingBlocked) {
        // Cancelled: the item ends its drag now, so the release counts as a tap.
        item->EndDrag();
        return;
    }
    // One drag at a time: a second item is ignored until StopDraggingRoutine has cleared the
    // reference.
    if (currentlyDraggedItem) return;
    currentlyDraggedItem = item;
    TrySelectItem(item);
    if (dragRoutine) StopRoutine(dragRoutine);
    // Must follow TrySelectItem, which shows the frame; it stays hidden until the item is dropped.
    ShowFrame(false);
    if (draggedItemParent) {
        // Under this parent and last among its siblings, the item is drawn over the others there.
        item->transform()->SetParent(draggedItemParent.get());
        item->transform()->SetAsLastSibling();
    }
    dragRoutine = StartRoutine(DragRoutine(item));
    if (tutorialController) tutorialController->HideTutorialPointer();
}

engine::Routine BoardViewController::DragRoutine(engine::Ref<BoardItemView> item) {
    // StopDraggingRoutine normally ends this loop. The reference also ends it if the view is
    // destroyed in the middle of a drag.
    while (item) {
        CheckDragging(item.get());
        co_await Wait::NextFrame{};
    }
}

bool BoardViewController::CheckItemOverSlot(std::int32_t x, std::int32_t y) const {
    // Reads the position stored by the caller and the centres cached after the first frame. Both
    // must be up to date before a search starts.
    const engine::Vector3& centre = gridSlotPositions[static_cast<std::size_t>(x + y * gridWidth)];
    return VectorExtensions::IsPointInRectangle(
        {currentlyDraggedItemPosition.x, currentlyDraggedItemPosition.y}, centre.x, centre.y,
        halfItemDimension, halfItemDimension);
}

bool BoardViewController::FindHoveredCell(Vector2i from, Vector2i& hovered) const {
    // The search starts at the item's own cell and uses the hit test for each cell it visits. The
    // value of hovered counts just when the result is true.
    return GridBFS::BFS(
        from.x, from.y, gridWidth, gridHeight, [this](int x, int y) { return CheckItemOverSlot(x, y); },
        hovered);
}

bool BoardViewController::IsNearMergeItem(std::int32_t currentIndex, std::int32_t otherIndex) const {
    return controller && controller->IsNearMergeObject(currentIndex, otherIndex);
}

bool BoardViewController::CheckSlotEmpty(std::int32_t x, std::int32_t y) const {
    return controller && controller->IsSlotEmptyAndUnlocked(x + y * gridWidth);
}

void BoardViewController::CheckDragging(BoardItemView* item) {
    if (!item || !controller) return;
    // Stored before the search, because CheckItemOverSlot reads it from there.
    currentlyDraggedItemPosition = item->transform()->position();
    const GridSlotData data = item->GetGridSlotData();
    const Vector2i from{data.x, data.y};
    const std::int32_t s = from.x + from.y * gridWidth;
    const BoardSlot* own = SlotOf(data);
    Vector2i hovered;
    // Within half a cell of its own cell's centre the item counts as at home. This is a circle:
    // with a half size of 70, a point 60 right and 60 up is about 85 away, so the search below may
    // still find the item's own cell.
    if (own &&
        engine::Vector3::Distance(currentlyDraggedItemPosition, PositionOf(own)) <= halfItemDimension) {
        HideProximityEffects();
    } else if (FindHoveredCell(from, hovered)) {
        const std::int32_t h = hovered.x + hovered.y * gridWidth;
        BoardSlot* target = SlotAt(h);
        const BoardItemView* targetItem = target ? target->ChildItem.get() : nullptr;
        const auto& cells = controller->grid;
        // The glow needs a neighbour that is not hidden, the model's word that the two are close
        // to a merge, and no bubble on either of them.
        const bool near = targetItem && targetItem->GetGridSlotData().SlotState != SlotState::Hidden &&
                          IsNearMergeItem(s, h) && !cells[static_cast<std::size_t>(s)].IsBubbled() &&
                          !cells[static_cast<std::size_t>(h)].IsBubbled();
        if (near) {
            if (itemProximityVFXOne) {
                itemProximityVFXOne->transform()->setPosition(PositionOf(targetItem));
                itemProximityVFXOne->SetActive(true);
            }
            if (itemProximityVFXTwo) {
                // The second effect marks the item resting on the own cell; if the cell names
                // none, it goes to the dragged view itself.
                const BoardItemView* dragged = own ? own->ChildItem.get() : nullptr;
                itemProximityVFXTwo->transform()->setPosition(PositionOf(dragged ? dragged : item));
                itemProximityVFXTwo->SetActive(true);
            }
        } else {
            HideProximityEffects();
        }
        // Crossing an empty cell moves the item there at once, so on release its record names the
        // last empty cell it passed and not the one where the drag began.
        if (controller->IsSlotEmptyAndUnlocked(h)) {
            // The model takes the item at once (and saves); the view stays under the finger.
            controller->ReparentEntity(s, h);
            item->SetParent(target, hovered.x, hovered.y);
            // Cleared just if it still names this item, so that another view resting there is not
            // lost.
            if (BoardSlot* left = SlotAt(s); left && left->ChildItem.get() == item) left->ChildItem = nullptr;
        }
    }
    const bool over = IsOverStorage();
    // Tested each frame, whatever the item hovers over. The flag keeps the animation from starting
    // again while the item stays on the button; it ends when the item leaves or the free capacity
    // falls to 0.
    if (over && !storageButtonAnimationisPlaying && controller->additionalStorageAvailableCapacity >= 1) {
        storageButtonAnimationisPlaying = true;
        if (animationProxy) storageButtonAnimationRoutine = animationProxy->Play(storageButtonAnimation);
    } else if ((!over || controller->additionalStorageAvailableCapacity == 0) &&
               storageButtonAnimationisPlaying) {
        StorageButtonDefault();
    }
}

bool BoardViewController::IsOverStorage() const {
    // Needs the drag to be still registered, so StopDraggingRoutine asks before it clears
    // currentlyDraggedItem.
    if (!storageButton || !currentlyDraggedItem) return false;
    const engine::Vector3 p = currentlyDraggedItem->transform()->position();
    const engine::Vector3 b = storageButton->position();
    const engine::Vector2 size = storageButton->size() * scaleFactor;
    const engine::Vector2 pivot = storageButton->pivot();
    // The pivot splits the size around the button's position. With a width of 100 and a pivot of
    // 0.25 the button reaches from 25 left of it to 75 right of it.
    return b.x - size.x * pivot.x <= p.x && p.x <= b.x + size.x * (1 - pivot.x) &&
           b.y - size.y * pivot.y <= p.y && p.y <= b.y + size.y * (1 - pivot.y);
}

void BoardViewController::StorageButtonDefault() {
    // Stopped before the scale is reset, or the animation could overwrite it. The routine may be
    // null, since the flag is set even without an animation proxy.
    if (storageButtonAnimationRoutine) storageButtonAnimationRoutine->Stop();
    storageButtonAnimationRoutine.reset();
    storageButtonAnimationisPlaying = false;
    if (storageButton) storageButton->setLocalScale(engine::Vector3::one());
}

bool BoardViewController::TrySwapOrMerge(BoardItemView* item, const GridSlotData& data, std::int32_t index,
                                         Vector2i hovered) {
    (void)item;
    (void)index;
    const BoardSlot* target = GetSlot(hovered.x, hovered.y);
    // An empty or missing target is no merge or swap; the caller then returns the item to its
    // cell.
    if (!target || !target->ChildItem || !controller) return false;
    const std::int32_t h = hovered.x + hovered.y * gridWidth;
    return controller->TryMergeOrSwap(controller->grid[static_cast<std::size_t>(h)], data);
}

void BoardViewController::StopDraggingRoutine(BoardItemView* item) {
    // Effects, routine and button animation end before the checks below, so they do not outlive
    // the drag when the method returns early.
    HideProximityEffects();
    if (dragRoutine) StopRoutine(dragRoutine);
    dragRoutine = {};
    if (storageButtonAnimationisPlaying) StorageButtonDefault();
    if (!item || !currentlyDraggedItem || !controller) return;
    if (itemPool && itemPool->GetPoolParent()) item->transform()->SetParent(itemPool->GetPoolParent());
    const GridSlotData data = item->GetGridSlotData();
    const std::int32_t s = data.x + data.y * gridWidth;
    // A copy and not a reference: the merge or swap may change the model's cell while this record
    // is still in use.
    const GridSlotData cell = controller->grid[static_cast<std::size_t>(s)];
    currentlyDraggedItemPosition = item->transform()->position();

    // A drop on the storage button counts once the first task is complete; before that it is
    // handled like a drop anywhere else.
    if (IsOverStorage() && tasksControllerProxy && tasksControllerProxy->FirstTaskComplete()) {
        if (controller->TryPutItemInAddtionalStorage(cell)) {
            TrySelectItem(nullptr);
        } else {
            // The storage did not take the item, so it goes back to its cell, selected and framed
            // again.
            MoveFrameTo(PositionOf(SlotAt(s)));
            ShowFrame(true);
            TrySelectItem(item);
            item->SnapToParentSlot();
        }
        currentlyDraggedItem = nullptr;
        onBoardViewStateChanged.Invoke();
        return;
    }

    Vector2i hovered;
    if (FindHoveredCell({data.x, data.y}, hovered)) {
        // The model's merge and swap events arrive now, while the drag still names the view.
        if (TrySwapOrMerge(item, cell, s, hovered)) {
            MoveFrameTo(PositionOf(GetSlot(hovered.x, hovered.y)));
        } else {
            // Covers an empty target as well as one that the model refuses. The frame goes to the
            // cell the item belongs to and the item stays selected.
            MoveFrameTo(PositionOf(SlotAt(s)));
            TrySelectItem(item);
        }
        ShowFrame(true);
        currentlyDraggedItem = nullptr;
        item->SnapToParentSlot();
        onBoardViewStateChanged.Invoke();
        return;
    }
    // Dropped outside the cells. The item has to snap back first, because the frame is then placed
    // at the item's own position.
    item->SnapToParentSlot();
    TrySelectItem(item);
    MoveFrameTo(PositionOf(item));
    ShowFrame(true);
    currentlyDraggedItem = nullptr;
    onBoardViewStateChanged.Invoke();
    engine::Debug::Log("move 5", this);
}

}  // namespace tolvanne
