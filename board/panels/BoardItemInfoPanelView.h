#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/model/GridSlotData.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/ads/AdSpotData.h"
#include "framework/tutorial/ITutorialClient.h"
#include "framework/tutorial/ITutorialTrigger.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace tolvanne {

class AdsProxy;
class AnalyticsProxy;
class BoardItemView;
class BoardViewController;
class BoostersProxy;
class BubbleConfig;
class CustomButton;
class DTDAnalyticsConfig;
class EconomyProxy;
class FloatingTextProxy;
class GameplayConfigurableSettings;
class GameplayController;
class IAPShopProxy;
class IItemTreePopup;
class InventoryViewControllerProxy;
class LocalizationProxy;
class SFXProxy;
struct Entity;
struct ItemTree;

// The panel below the board that describes the selected item: its name and level, what it does and
// merges into, a countdown or what a button does, and the buttons to sell or undo, speed up or pop
// for gems or a rewarded video, and unlock. It rebuilds itself from the selected cell whenever the
// board view reports a new selection.
class BoardItemInfoPanelView : public engine::Component, public ITutorialClient, public ITutorialTrigger {
public:
    enum class PanelState : std::int32_t {
        NONE = 0,
        BLOCKED = 1,
        ITEM_BASIC = 2,
        ITEM_CONSUMABLE = 3,
        CHEST_LOCKED = 4,
        CHEST_UNLOCKING = 5,
        CHEST_OPENED = 6,
        SPAWNER_RECHARGING = 7,
        SPAWNER_READY = 8,
    };
    static constexpr std::int32_t MAX_NUMBER_OF_ADS = 999;
    static constexpr float SAFETY_UNBLOCK_DELAY = 100.0f;
    static constexpr std::size_t kTextCapacity = 256;

    // ---- Editor fields ----
    engine::Ref<DTDAnalyticsConfig> analyticsConfig;  // none: every switch off
    engine::Ref<GameplayConfigurableSettings> gameplayConfigurableSettings;
    engine::Ref<BubbleConfig> bubbleConfig;
    engine::Ref<IItemTreePopup> treeViewPopupProxy;
    engine::Ref<engine::CanvasGroup> mainCanvasGroup;
    engine::Ref<GameplayController> controller;
    engine::Ref<BoardViewController> viewController;
    engine::Ref<engine::Text> itemTitle;
    engine::Ref<engine::Text> itemDescription;
    engine::Ref<CustomButton> forAdButton;
    engine::Ref<CustomButton> forDiamondsButton;
    engine::Ref<CustomButton> sellButton;
    engine::Ref<CustomButton> undoButton;
    engine::Ref<CustomButton> unlockButton;
    engine::Ref<CustomButton> customButtonInfo;
    engine::Ref<engine::GameObject> actionDescription;
    engine::Ref<engine::Text> actionDescriptionLabel;
    engine::Ref<engine::Text> unlockButtonLabel;
    engine::Ref<engine::Text> sellCostLabel;
    engine::Ref<engine::Text> forDiamondsCostLabel;
    engine::Ref<engine::Text> freeLabel;
    engine::Ref<engine::Image> diamondIcon;
    float diamondPriceUpdateTimeThresholdInSeconds = 240;  // seconds per price step of a speed-up
    std::int32_t diamondPriceUpdateValue = 6;              // gems per price step
    engine::Ref<AdsProxy> adsProxy;
    engine::Ref<AnalyticsProxy> analyticsProxy;
    engine::Ref<LocalizationProxy> localizationProxy;
    engine::Ref<SFXProxy> sfxProxy;
    engine::Ref<EconomyProxy> economyProxy;
    engine::Ref<IAPShopProxy> iapShopProxy;
    engine::Ref<FloatingTextProxy> floatingTextProxy;
    engine::Ref<BoostersProxy> boostersProxy;
    engine::Ref<InventoryViewControllerProxy> inventoryViewControllerProxy;
    engine::AudioClipPtr onSellButtonClickedSFX;
    engine::AudioClipPtr onDiamondSpendSFX;
    AdSpotData bubbleSpotData;
    AdSpotData chestSpeedUpSpotData;
    AdSpotData spawnerSpeedUpSpotData;

    // ---- Runtime state ----
    std::string stringBuilder;  // reused for every text
    engine::Ref<BoardItemView> currentlySelectedItem;
    engine::RoutineHandle timerRoutine;
    std::int32_t adsWatchedCounter = 0;  // for the whole run, not saved
    bool adOptionsBlocked = false;       // the tutorial's: no ad button while set
    std::string bubbleText;
    std::string adNotAvailableText;
    // What the last rebuild showed (NONE without a selection); for dumps and tests.
    PanelState shownState = PanelState::NONE;

    engine::Event<> onSpedUpForDiamonds;
    // Raised after the panel opened a chest at once (free token, gems or a rewarded video).
    engine::Event<> onForceUnlocked;
    engine::ListenerToken AddOnSpedUpForDiamonds(std::function<void()> listener) {
        return onSpedUpForDiamonds.Add(std::move(listener));
    }
    void RemoveOnSpedUpForDiamonds(engine::ListenerToken token) { onSpedUpForDiamonds.Remove(token); }
    engine::ListenerToken AddOnForceUnlocked(std::function<void()> listener) {
        return onForceUnlocked.Add(std::move(listener));
    }
    void RemoveOnForceUnlocked(engine::ListenerToken token) { onForceUnlocked.Remove(token); }

    // -1 without a selection, else the selected cell's flat index.
    std::int32_t currentlySelectedItemID() const;

    // ---- Rebuilding ----
    void OnNewItemSelected(BoardItemView* newItem);
    void OnLanguageChanged(std::string newLanguage);
    void OnItemInfoClicked();
    // Gems for a speed-up of that many seconds; a negative time counts as none left.
    std::int32_t CalculatePriceBasedOnTimeRemaining(float time) const;
    // The running timer's seconds left for the mode (never below 0); 0 for other modes.
    float GetItemTimer(const GridSlotData& slotData, PanelState panelState) const;
    void SetBubbleTimerText(const GridSlotData& gridSlotData, std::int32_t bubbleTimer);

    // The name key of the item's title (before the level suffix), as the panel looks it up.
    std::string TitleKey(const Entity& item, const ItemTree& tree);
    // The name key of the next level's item.
    static std::string NextNameKey(const Entity& item, const ItemTree& tree);

    // ---- Actions (bound to the buttons while the panel rebuilds) ----
    void TryToSellItem();
    void UndoAction();
    void UnlockChestRequest();
    void TrySpeedUpChestForDiamonds();
    void TrySpeedUpSpawnerForDiamonds();
    void TrySpeedUpChestForAd();
    void TrySpeedUpSpawnerForAd();
    // Rewarded-video payouts.
    void SpeedUpChest();
    void SpeedUpSpawner();
    void IncrementAdCounter();
    void RequestBubbleRemoveForDiamonds();
    void TryRemoveBubbleForAd();
    void RemoveBubbleForAd();
    void RequestBubbleRemoval(bool afterAd);
    // The bubble video's progress.
    void OnAdStarted();
    void OnAdEnded();
    void OnAdClosed();
    void OnAdShowFailed(std::string error);

    // ---- Tutorial ----
    void GetTutorialProcedures(ITutorialClient::Procedures& procedures) override;
    void GetEventRegistrationProcedures(ITutorialTrigger::Procedures& table) override;
    void GetEventDeregistrationProcedures(ITutorialTrigger::Procedures& table) override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "BoardItemInfoPanelView"; }

private:
    void Rebuild(BoardItemView* newItem);
    // Shows or hides a part; during a rebuild only its last wish counts.
    void Show(engine::GameObject* part, bool shown);
    void Show(engine::Component* part, bool shown) {
        if (part) Show(part->gameObject(), shown);
    }
    // The selected cell as the view holds it; false without a selection.
    bool SelectedCell(GridSlotData& cell) const;
    const ItemTree* TreeOf(std::int32_t treeID) const;
    // The translation of a term, or nothing.
    std::string Translate(const std::string& term) const;
    // Appends the merge hint or the last-level hint.
    void AppendNextOrMax(const Entity& item, const ItemTree& tree, std::string& text) const;
    void BuildTitle(const GridSlotData& cell, const ItemTree& tree);
    void ShowActionLine(const std::string& text);
    void ShowSellButton(const Entity& item);
    void ShowGemButton(std::int32_t price, void (BoardItemInfoPanelView::*action)());
    void ShowAdButton(void (BoardItemInfoPanelView::*action)());
    bool ChestAdRule() const;
    bool SpawnerAdRule() const;
    bool BubbleAdRule(const Entity& item) const;
    bool AdRule(const AdSpotData& spot) const;
    void StopTimer();
    void StartSpawnerCountdown();
    engine::Routine Timer(GridSlotData slotData, PanelState panelState);
    engine::Routine SafetyTimerUnblockingRoutine();
    std::int32_t SpeedUpPrice(const GridSlotData& cell, PanelState mode) const;
    void DetachRewardedHandlers();
    void DetachAdProgress();
    void PlayEffect(const engine::AudioClipPtr& clip) const;
    void SendCurrencySpent(std::int32_t price, const std::string& source) const;
    void ReportBubblePopForGems(std::int32_t price, const Entity& item);

    int rebuildDepth_ = 0;
    std::vector<std::pair<engine::GameObject*, bool>> pendingShown_;
    std::uint64_t rebuilds_ = 0;  // counts rebuilds, so a deferred step knows it is stale
    bool saleUndoShown_ = false;  // a sale's undo offer, until the next rebuild
    engine::ListenerToken selectionListener_;
    engine::ListenerToken blockedAreaListener_;
    engine::ListenerToken languageListener_;
    engine::ListenerToken inventoryListener_;
    engine::ListenerToken chestRequestListener_;
    engine::ListenerToken bubbleTimerListener_;
    engine::ListenerToken infoListener_;
    // The tutorial's listeners joined to onForceUnlocked, by the listener's address.
    std::vector<std::pair<const void*, engine::ListenerToken>> tutorialListeners_;
};

}  // namespace tolvanne
