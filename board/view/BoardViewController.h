#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "board/model/BoardRect.h"
#include "board/model/CurrencyType.h"
#include "board/model/GridSlotData.h"
#include "board/model/ItemRemovalSource.h"
#include "board/model/SpawnSource.h"
#include "board/view/BoardSlot.h"
#include "board/view/IBoardView.h"
#include "board/view/MatchingItemHighlightPosition.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Subscriptions.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"
#include "framework/presentation/animation/AnimationData.h"
#include "framework/presentation/animation/AnimationRoutine.h"
#include "framework/utilities/grid/Vector2i.h"

namespace engine {
class CanvasGroup;
class CanvasScaler;
class GameObject;
class GridLayoutGroup;
class ParticleSystem;
class RectTransform;
class Transform;
}  // namespace engine

namespace tolvanne {

class AnimationProxy;
class BlockedAreaView;
class BlockedAreaViewPool;
class BoardItemPool;
class BoardItemView;
class BoardViewTutorialController;
class BoostersProxy;
class FloatingTextProxy;
class GameplayConfigurableSettings;
class GameplayController;
class GameplayInternalSettings;
class IMainCanvas;
class IOrderProgress;
class LocalizationProxy;
class RectTransformPool;
class SFXProxy;
class VibrationsConfig;
class VibrationsProxy;

// The board screen: one cell view per board cell in a grid sized to the screen, at most one item
// view resting on each cell, the selection and its frame, the locked areas and the marks other
// features put on items. It mirrors the board model, which it holds directly, and answers the
// model's events on the screen. One per scene: a new one destroys the older one's object.
class BoardViewController : public engine::Component, public IBoardView {
public:
    using Slot = const GridSlotData&;
    // The cell table holds this many world positions; a larger board shows nothing.
    static constexpr std::int32_t kMaxCells = 64;
    // The floating text over a spawner tapped while it has nothing to give: [TIME] is its wait.
    static constexpr const char* kRechargingTerm = "UI/FLOATING_RECHARGING";

    // ---- Editor fields ----
    engine::Ref<GameplayConfigurableSettings> configurableSettings;
    engine::Ref<GameplayInternalSettings> settings;
    engine::Ref<GameplayController> controller;
    engine::Ref<engine::RectTransform> gridParent;         // the board container
    engine::Ref<engine::RectTransform> draggedItemParent;  // above the board: flying and dragged views
    engine::Template gridSlotTemplate;                     // copied once per cell; holds a BoardSlot
    std::vector<engine::SpritePtr> slotSprite;             // cell backgrounds, by index mod count
    std::vector<engine::Color> slotColor;                  // at least as many as slotSprite
    engine::Ref<BoardItemPool> itemPool;                   // its pool parent is the item layer
    engine::Ref<BlockedAreaViewPool> blockedAreaViewPool;
    engine::Ref<RectTransformPool> areaBlockerPool;  // cover tiles, one per locked cell
    engine::Ref<engine::GridLayoutGroup> gridView;
    engine::Ref<engine::CanvasScaler> canvasScaler;
    engine::Ref<engine::RectTransform> canvasScalerTransform;
    float gridTopMargin = 0;
    float gridBottomMargin = 0;
    float boardBackgroundMargin = 0;
    float selectorScaleFactor = 1;
    engine::Ref<engine::CanvasGroup> itemSelectionView;  // the selection frame
    engine::Ref<BoardViewTutorialController> tutorialController;
    engine::Ref<IOrderProgress> tasksControllerProxy;
    engine::Ref<IMainCanvas> canvasController;
    engine::Ref<SFXProxy> sfxProxy;
    engine::AudioClipPtr inactiveTap;

    // Drag and drop and taps.
    engine::Ref<engine::GameObject> itemProximityVFXOne;
    engine::Ref<engine::GameObject> itemProximityVFXTwo;
    engine::Ref<engine::RectTransform> storageButton;
    AnimationData storageButtonAnimation;
    engine::Ref<FloatingTextProxy> floatingTextProxy;
    engine::Ref<FloatingTextProxy> textProxy;
    engine::Ref<LocalizationProxy> localizationProxy;
    engine::Ref<VibrationsProxy> vibrationsProxy;
    engine::Ref<VibrationsConfig> vibrationsConfig;
    engine::Ref<AnimationProxy> animationProxy;

    // Reactions to the model.
    engine::Ref<BoostersProxy> boosterProxy;
    float spawnTimeSlot = 0.3f;             // flight from a board cell, seconds
    float spawnTimeRewardInventory = 0.4f;  // flight from the reward inventory, seconds
    engine::Ref<engine::RectTransform> inventoryRectTransform;
    engine::Ref<engine::Transform> storageItemCurve;  // control point of the flight from the storage
    engine::Ref<engine::ParticleSystem> mergeVFX;
    engine::AudioClipPtr specialItem;
    engine::AudioClipPtr spawn;
    engine::AudioClipPtr popBubble;
    engine::AudioClipPtr merge;

    // ---- Runtime state ----
    std::vector<engine::Ref<BoardSlot>> grid;  // x + y * gridWidth, as the model's cells
    std::int32_t gridWidth = 0;
    std::int32_t gridHeight = 0;
    float gridItemDimension = 0;
    float halfItemDimension = 0;  // world units once the first frame has passed
    float scaleFactor = 1;
    std::array<engine::Vector3, kMaxCells> gridSlotPositions{};
    engine::Ref<BoardItemView> currentlySelectedItem;
    engine::Ref<BoardItemView> currentlyDraggedItem;
    engine::Vector3 currentlyDraggedItemPosition;
    engine::RoutineHandle dragRoutine;
    AnimationRoutinePtr storageButtonAnimationRoutine;
    bool storageButtonAnimationisPlaying = false;
    // In the order the areas were shown.
    std::vector<std::pair<BoardRect, engine::Ref<BlockedAreaView>>> activeAreaBlockerViews;
    std::unordered_map<Vector2i, engine::Ref<engine::RectTransform>> activeAreaBlockers;
    bool selectionBlocked = false;
    bool draggingBlocked = false;
    std::string timeText;  // the chest's remaining time, reused

    // ---- Events ----
    engine::Event<BoardItemView*> onNewItemSelected;  // the new selection, or none
    engine::Event<> onBoardViewStateChanged;
    engine::Event<> onBlockedAreaSelected;
    engine::Event<> onBlockedAreaViewStartedHiding;
    engine::Event<> onBlockedAreaViewHidden;

    static BoardViewController* instance() { return instance_.get(); }

    // ---- Shared operations (on the current instance; without one they do nothing) ----
    static BoardSlot* GetSlot(std::int32_t x, std::int32_t y);
    static BoardItemView* GetCurrentlySelectedItem();
    static engine::ListenerToken SubscribeOnNewItemSelected(std::function<void(BoardItemView*)> handler);
    static void UnsubscribeOnNewItemSelected(engine::ListenerToken token);
    static void SetSelectionLock(bool locked);
    static void SetDraggingLock(bool locked);
    // Clears the selection only: no event, the frame stays where it was.
    static void Deselect();
    static bool TrySelectItemChild(std::int32_t index);
    static void UpdateTaskMatchingState(const std::vector<Vector2i>& items, std::int32_t callerID,
                                        const engine::SpritePtr& highlightSprite,
                                        MatchingItemHighlightPosition position);
    static void UpdateAdventureMatchingState(const std::vector<Vector2i>& items);

    // ---- Selection, layout and locked areas ----
    bool TrySelectItem(BoardItemView* newItem);
    bool CheckIfMaxLevelItem(std::int32_t treeID, std::int32_t nodeID) const;
    BlockedAreaView* GetNextBlockedAreaView() const;
    void SetNextBlockedAreaUnlockedState();
    void RemoveTaskItemsFromBoard(const std::vector<std::int32_t>& indices) override;
    // Whether the board fits the cell table; a larger one shows nothing and ignores the model.
    bool HasBoard() const { return boardValid_; }
    // The cell view of a cell given by the model, or none off the grid.
    BoardSlot* SlotOf(Slot cell) const;
    BoardSlot* SlotAt(std::int32_t index) const;
    engine::Transform* SlotTransformAt(std::int32_t index) const override;
    std::int32_t CellCount() const { return gridWidth * gridHeight; }

    // ---- Taps and drags ----
    void TryPerformItemOnClickAction(BoardItemView* item, const GridSlotData& data);
    void StartDraggingRoutine(BoardItemView* item);
    void StopDraggingRoutine(BoardItemView* item);
    // One frame of a drag in progress.
    void CheckDragging(BoardItemView* item);
    bool CheckItemOverSlot(std::int32_t x, std::int32_t y) const;
    bool IsOverStorage() const;
    void StorageButtonDefault();
    bool TrySwapOrMerge(BoardItemView* item, const GridSlotData& data, std::int32_t index, Vector2i hovered);
    void OnBoardFull();
    bool IsNearMergeItem(std::int32_t currentIndex, std::int32_t otherIndex) const;
    bool CheckSlotEmpty(std::int32_t x, std::int32_t y) const;
    // The cell under the dragged point, searched outward from the item's own cell.
    bool FindHoveredCell(Vector2i from, Vector2i& hovered) const;

    // ---- Reactions to the model ----
    // A new view from the pool, initialised for the cell and resting on it.
    BoardItemView* PrepareNewView(Slot cell);
    // Initialise (or re-initialise) a view for the cell's item.
    void InitializeView(BoardItemView* view, Slot cell);
    // Refreshes the cell's view from the model's cell; withSprite also renews its image.
    void ResetSlot(Slot cell, bool withSprite);
    void SpawnItem(Slot cell, Slot source);
    void SpawnItemFromSpawner(Slot source, Slot target, SpawnSource spawnSource);
    void ConsumeItem(Slot cell, std::int32_t treeID, std::int32_t nodeID, CurrencyType currencyType,
                     std::int32_t amount);
    void OnItemMerge(Slot source, Slot destination, bool wasBubbleSpawned, bool wasMergeRewardSpawned);
    void OnItemsSwapped(Slot source, Slot destination, Slot shiftedTo);
    void OnItemRemovedFromBoard(Slot cell, ItemRemovalSource source);
    void OnBlockedAreaStateChanged(const BoardRect& area, bool wasAdded);
    void OnBubbleRemovedFromItem(Slot cell, bool afterAd);
    void OnGameStateFullyLoaded();
    void OnSlotDataUpdated(Slot cell);
    void OnItemSellUndo(Slot cell);
    void OnTimerUpdate(std::int32_t entityID, float seconds);
    void OnSpawnerStartedRecharging(Slot cell);
    void OnSpawningItemFromSlotFailed();
    // The canvas's leave-the-board event.
    void OnToMetaButtonClicked();

    // ---- Developer operations on the selected item (nothing without a selection) ----
    void LevelUpSelectedItem();
    void LevelDownSelectedItem();
    void DeleteSelectedItemDebug();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "BoardViewController"; }

private:
    void ComputeLayout();
    void ShowSpawnerWait(BoardItemView* item, Slot tapped);
    void BuildGrid();
    void SubscribeToModel();
    void UnsubscribeFromModel();
    engine::Routine AfterFirstFrame();
    engine::Routine DragRoutine(engine::Ref<BoardItemView> item);
    void MoveFrameTo(engine::Vector3 worldPosition);
    void ShowFrame(bool shown);
    void HideProximityEffects();

    static inline engine::Ref<BoardViewController> instance_;
    bool boardValid_ = false;
    engine::Subscriptions subscriptions_;
    engine::ListenerToken toMetaListener_;
};

}  // namespace tolvanne
