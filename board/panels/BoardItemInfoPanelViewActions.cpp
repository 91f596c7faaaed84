// What the info panel's buttons do: sell and undo, start a chest's unlock, speed a chest or a
// spawner up for gems, a free token or a rewarded video, and pop a bubble for gems or a video.
#include <map>
#include <string>

#include "board/economy/EconomyController.h"
#include "board/economy/EconomyProxy.h"
#include "board/model/GameplayController.h"
#include "board/panels/BoardItemInfoPanelView.h"
#include "board/view/BoardItemView.h"
#include "board/view/BoardViewController.h"
#include "engine/analytics/DTDAnalytics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/diag/Debug.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/ads/AdsProxy.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "framework/analytics/AnalyticsStrings.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/presentation/floatingtext/FloatingTextProxy.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/ui/CustomButton.h"
#include "shop/IAPShopProxy.h"

namespace tolvanne {

namespace {

// Button presses and video callbacks become calls on the board controller, paid for with a free
// token, gems or a rewarded video. Gem payments are taken before the board changes, so a refused
// payment leaves the item as it was. Video offers run in two steps: a Try method registers a
// payout handler and requests the video, and the payout reads the selection again when the reward
// arrives. Rewarded listeners on the ads proxy are cleared before a new offer registers its own.
// The bubble offer also pauses the bubble timers, so its later callbacks have to resume them.
constexpr int kShopGemsSection = 1;

// Joins the tree and node numbers into one analytics id. With TreeID 3 and NodeID 5, "_" gives
// "3_5", used for item_id, and ":" gives "3:5", used for slot_id.
std::string ItemPair(const Entity& item, const char* separator) {
    return std::to_string(item.TreeID) + separator + std::to_string(item.NodeID);
}

}  // namespace

// Stays silent when the proxy or the clip is not set, so callers need no check of their own.
void BoardItemInfoPanelView::PlayEffect(const engine::AudioClipPtr& clip) const {
    if (sfxProxy && clip) sfxProxy->PlaySound(clip, SoundType::Effect, 1, false);
}

// Sends nothing without a config or with the currency_spent switch off. Call it only after the
// gems were really taken, since it does not look at the balance.
void BoardItemInfoPanelView::SendCurrencySpent(std::int32_t price, const std::string& source) const {
    if (!analyticsConfig || !analyticsConfig->Data().currency_spent) return;
    DTDSendAnalytics::SendAnalytics(EventTable::currency_spent,
                                    {{"currency_name", EconomyController::AnalyticsName(CurrencyType::Gems)},
                                     {"amount", price},
                                     {"source", source}});
}

// ---- Selling -------------------------------------------------------------------------------

void BoardItemInfoPanelView::TryToSellItem() {
    GridSlotData cell;
    if (!SelectedCell(cell) || !controller) return;
    // A chest can be flagged as a spawner too, and it stays sellable. Spawners that are not chests
    // stop here.
    if (cell.Entity.IsSpawner && !cell.Entity.IsChest()) return;
    // A refused sale returns before any button or text changes, so the panel keeps showing the
    // item.
    if (!controller->TrySellItem(cell, cell.Entity.sellPrice)) return;
    // The sell handler goes as soon as the sale succeeds, so a second press cannot sell again
    // before the next rebuild.
    if (sellButton) sellButton->onClick.RemoveAll();
    PlayEffect(onSellButtonClickedSFX);
    Show(sellButton.get(), false);
    if (undoButton) {
        // Clearing first keeps a single undo handler on the button, however many sales came
        // before. Otherwise one press could run UndoAction several times.
        undoButton->onClick.RemoveAll();
        undoButton->onClick.Add([this] { UndoAction(); });
        Show(undoButton.get(), true);
    }
    if (itemDescription) itemDescription->setText(Translate("UI/ITEM_INFO_SELL_UNDO"));
    ShowActionLine(Translate("UI/ITEM_INFO_UNDO"));
    // Marks the panel as showing an undo offer instead of an item. It is set last, once the button
    // and both texts are in place.
    saleUndoShown_ = true;
}

void BoardItemInfoPanelView::UndoAction() {
    if (controller) controller->TryToPerformUndoOnSoldItem();
    // The selection marker is made fully opaque whether or not the controller undid the sale, as
    // its answer is not looked at here.
    if (viewController && viewController->itemSelectionView) viewController->itemSelectionView->setAlpha(1);
}

// ---- Chests --------------------------------------------------------------------------------

void BoardItemInfoPanelView::UnlockChestRequest() {
    // The handler is dropped before anything else, so a double press starts one unlock. The
    // rebuild at the end binds the buttons again to suit the chest's new state.
    if (unlockButton) unlockButton->onClick.RemoveAll();
    GridSlotData cell;
    if (!SelectedCell(cell) || !controller) return;
    controller->StartChestUnlock(cell);
    OnNewItemSelected(currentlySelectedItem.get());
}

void BoardItemInfoPanelView::TrySpeedUpChestForDiamonds() {
    GridSlotData cell;
    // The board's free-unlock request also lands here: only a selected chest takes the token.
    if (!SelectedCell(cell) || !controller || !cell.Entity.IsChest()) return;
    // Token and price are both read before anything is spent. A free token wins over gems, and it
    // skips the balance check, so this path works even without an economy proxy.
    const bool free = controller->GetFreeTokenAvailable(TokenType::Chest);
    const std::int32_t price = SpeedUpPrice(cell, PanelState::CHEST_UNLOCKING);
    if (!free && !(economyProxy && economyProxy->HasEnoughCurrency(CurrencyType::Gems, price))) {
        if (iapShopProxy) iapShopProxy->OpenShopSection(kShopGemsSection);
        return;
    }
    if (free) {
        controller->SubtractFreeToken(TokenType::Chest);
        // The price passed is 0 because a token paid. Both events still fire as they do for gems,
        // so listeners to onSpedUpForDiamonds also hear about free speed-ups, but no spending is
        // reported.
        controller->ForceUnlockChest(cell, 0);
        PlayEffect(onDiamondSpendSFX);
        onSpedUpForDiamonds.Invoke();
        onForceUnlocked.Invoke();
        return;
    }
    // economyProxy cannot be null here: without a token, the balance check above has already
    // returned if it was missing. The subtraction can still fail, and then the chest stays locked
    // and no event is raised.
    if (!economyProxy->SubtractCurrency(CurrencyType::Gems, price, "speen_up_chest", false)) return;
    controller->ForceUnlockChest(cell, price);
    PlayEffect(onDiamondSpendSFX);
    onSpedUpForDiamonds.Invoke();
    onForceUnlocked.Invoke();
    // The source text matches the one given to SubtractCurrency above. Change both together, or
    // the two records of the same spend no longer agree.
    SendCurrencySpent(price, "speen_up_chest");
}

// ---- Spawners ------------------------------------------------------------------------------

void BoardItemInfoPanelView::TrySpeedUpSpawnerForDiamonds() {
    GridSlotData cell;
    if (!SelectedCell(cell) || !controller) return;
    const bool free = controller->GetFreeTokenAvailable(TokenType::Spawner);
    const std::int32_t price = SpeedUpPrice(cell, PanelState::SPAWNER_RECHARGING);
    // Too few gems, or no economy proxy, leads to the shop's gem section instead of a speed-up.
    // Nothing has been spent at this point.
    if (!free && !(economyProxy && economyProxy->HasEnoughCurrency(CurrencyType::Gems, price))) {
        if (iapShopProxy) iapShopProxy->OpenShopSection(kShopGemsSection);
        return;
    }
    if (free) {
        // The token path recharges through the same method that pays out a video, then uses up the
        // token. It plays no spending sound and reports no currency, since no gems changed hands.
        SpeedUpSpawner();
        controller->SubtractFreeToken(TokenType::Spawner);
        return;
    }
    if (!economyProxy->SubtractCurrency(CurrencyType::Gems, price, "speed_up_spawner", false)) return;
    SpeedUpSpawner();
    PlayEffect(onDiamondSpendSFX);
    SendCurrencySpent(price, "speed_up_spawner");
}

// ---- Rewarded videos -----------------------------------------------------------------------

void BoardItemInfoPanelView::DetachRewardedHandlers() {
    // Removes just this panel's four payout handlers and leaves other listeners alone, unlike the
    // RemoveAll call the offers use.
    if (!adsProxy) return;
    adsProxy->RemoveOnRewardedVideoAdRewardedListener(this, &BoardItemInfoPanelView::RemoveBubbleForAd);
    adsProxy->RemoveOnRewardedVideoAdRewardedListener(this, &BoardItemInfoPanelView::SpeedUpSpawner);
    adsProxy->RemoveOnRewardedVideoAdRewardedListener(this, &BoardItemInfoPanelView::SpeedUpChest);
    adsProxy->RemoveOnRewardedVideoAdRewardedListener(this, &BoardItemInfoPanelView::IncrementAdCounter);
}

void BoardItemInfoPanelView::DetachAdProgress() {
    // Covers the four progress handlers that TryRemoveBubbleForAd adds. A progress handler added
    // there must be removed here too, or it would react to later videos.
    if (!adsProxy) return;
    adsProxy->RemoveOnRewardedVideoAdStartedListener(this, &BoardItemInfoPanelView::OnAdStarted);
    adsProxy->RemoveOnRewardedVideoAdEndedListener(this, &BoardItemInfoPanelView::OnAdEnded);
    adsProxy->RemoveOnRewardedVideoAdClosedListener(this, &BoardItemInfoPanelView::OnAdClosed);
    adsProxy->RemoveOnRewardedVideoAdShowFailedListener(this, &BoardItemInfoPanelView::OnAdShowFailed);
}

void BoardItemInfoPanelView::TrySpeedUpSpawnerForAd() {
    if (!adsProxy) return;
    // An offer closed without a reward leaves its handler behind: one video pays one offer.
    adsProxy->RemoveAllOnRewardedVideoAdRewardedListeners();
    // Two handlers share the reward: one recharges the spawner, the other counts the video. Both
    // are registered before the request, so an early callback still finds them.
    adsProxy->AddOnRewardedVideoAdRewardedListener(this, &BoardItemInfoPanelView::SpeedUpSpawner);
    adsProxy->AddOnRewardedVideoAdRewardedListener(this, &BoardItemInfoPanelView::IncrementAdCounter);
    adsProxy->RequestRewardedAd(spawnerSpeedUpSpotData);
}

void BoardItemInfoPanelView::TrySpeedUpChestForAd() {
    if (!adsProxy) return;
    adsProxy->RemoveAllOnRewardedVideoAdRewardedListeners();
    adsProxy->AddOnRewardedVideoAdRewardedListener(this, &BoardItemInfoPanelView::SpeedUpChest);
    // Counting is a separate handler here because SpeedUpChest does not touch the counter.
    // RemoveBubbleForAd counts for itself, so the bubble offer must not add this one.
    adsProxy->AddOnRewardedVideoAdRewardedListener(this, &BoardItemInfoPanelView::IncrementAdCounter);
    adsProxy->RequestRewardedAd(chestSpeedUpSpotData);
}

void BoardItemInfoPanelView::SpeedUpSpawner() {
    // Detaches itself first, so one video recharges once. The gem and token paths call this method
    // directly, and then it also cancels a spawner payout still waiting.
    if (adsProxy)
        adsProxy->RemoveOnRewardedVideoAdRewardedListener(this, &BoardItemInfoPanelView::SpeedUpSpawner);
    GridSlotData cell;
    if (SelectedCell(cell) && controller) controller->ForceRechargeSpawner(cell);
}

void BoardItemInfoPanelView::SpeedUpChest() {
    if (adsProxy)
        adsProxy->RemoveOnRewardedVideoAdRewardedListener(this, &BoardItemInfoPanelView::SpeedUpChest);
    GridSlotData cell;
    // The selection is read when the video pays, not when it was requested. Without a selected
    // cell there is no unlock, no event and no ad report.
    if (!SelectedCell(cell) || !controller) return;
    controller->ForceUnlockChest(cell, 0);
    onForceUnlocked.Invoke();
    DTDSendAnalytics::SendAnalytics(EventTable::ad, {{"ad_type", std::string("rewarded")},
                                                     {"ad_source", std::string("RV_SpeedUpChest")},
                                                     {"ad_fail", false}});
}

void BoardItemInfoPanelView::IncrementAdCounter() {
    // Removes itself on the first reward, so one video adds one to the counter, for example from 4
    // to 5.
    if (adsProxy)
        adsProxy->RemoveOnRewardedVideoAdRewardedListener(this, &BoardItemInfoPanelView::IncrementAdCounter);
    ++adsWatchedCounter;
}

// ---- Bubbles -------------------------------------------------------------------------------

void BoardItemInfoPanelView::RequestBubbleRemoveForDiamonds() {
    GridSlotData cell;
    if (!SelectedCell(cell) || !controller) return;
    // The price is kept from before the pop, because the removal changes the cell and rebuilds the
    // panel. The payment and the reports then use the same number.
    const std::int32_t price = cell.Entity.bubbleRemovePrice;
    if (!(economyProxy && economyProxy->HasEnoughCurrency(CurrencyType::Gems, price))) {
        if (iapShopProxy) iapShopProxy->OpenShopSection(kShopGemsSection);
        return;
    }
    if (!economyProxy->SubtractCurrency(CurrencyType::Gems, price, "gameplay_bubble_pop", false)) {
        engine::Debug::LogError("Can't remove bubble, check board info panel");
        return;
    }
    // False marks a pop that no video paid for. The bubble goes only after the gems were taken.
    RequestBubbleRemoval(false);
    PlayEffect(onDiamondSpendSFX);
    GridSlotData after;
    // The cell is read again because the report should describe the item as it is after the pop.
    // If nothing is selected any more, the earlier reading stands in.
    ReportBubblePopForGems(price, SelectedCell(after) ? after.Entity : cell.Entity);
}

void BoardItemInfoPanelView::ReportBubblePopForGems(std::int32_t price, const Entity& item) {
    const std::string& gems = EconomyController::AnalyticsName(CurrencyType::Gems);
    // Two separate channels follow: an event tree through the proxy, and single events that each
    // have a config switch. A missing proxy does not hold back the second channel.
    if (analyticsProxy) {
        using Type = AnalyticsStrings::EventType;
        auto tree = analyticsProxy->CreateNewTree(Type::gameplay_bubble_removal,
                                                  {{"item_id", ItemPair(item, "_")},
                                                   {"currency_type", "hard_currency"},
                                                   {"quantity", std::to_string(price)}});
        analyticsProxy->AddChildNode(
            tree, Type::economy_item,
            {{AnalyticsStrings::economy_item_name, gems},
             {AnalyticsStrings::economy_item_type, EconomyController::AnalyticsType(CurrencyType::Gems)},
             {AnalyticsStrings::economy_item_vector, "out"},
             {AnalyticsStrings::economy_item_source, "gameplay_bubble_pop"}});
        analyticsProxy->LogEventTree(tree, true);
    }
    if (!analyticsConfig) return;
    const DTDData switches = analyticsConfig->Data();
    if (switches.bubble_unlock)
        DTDSendAnalytics::SendAnalytics(
            EventTable::bubble_unlock,
            {{"slot_id", ItemPair(item, ":")}, {"currency_type", gems}, {"value", std::to_string(price)}});
    if (switches.currency_balance)
        DTDSendAnalytics::SendAnalytics(EventTable::currency_balance,
                                        {{"currency_name", gems},
                                         {"currency_type", gems},
                                         {"vector", std::string("out")},
                                         {"source", std::string("gameplay_bubble_pop")},
                                         {"value", std::string("1")}});
    if (switches.virtualCurrencyPayment)
        engine::DTDAnalytics::VirtualCurrencyPayment("gameplay_bubble_pop", ItemPair(item, ":"), 1,
                                                     {{gems, 1}});
    // The item is part of the source text here, so tree 3, node 5 is reported as
    // "gameplay_bubble_pop_3:5".
    SendCurrencySpent(price, "gameplay_bubble_pop_" + ItemPair(item, ":"));
}

void BoardItemInfoPanelView::TryRemoveBubbleForAd() {
    if (!adsProxy) return;
    adsProxy->RemoveAllOnRewardedVideoAdRewardedListeners();
    adsProxy->AddOnRewardedVideoAdRewardedListener(this, &BoardItemInfoPanelView::RemoveBubbleForAd);
    // Old progress handlers are removed before the new ones are added, so pressing the button
    // again does not make each callback run twice.
    DetachAdProgress();
    adsProxy->AddOnRewardedVideoAdStartedListener(this, &BoardItemInfoPanelView::OnAdStarted);
    adsProxy->AddOnRewardedVideoAdEndedListener(this, &BoardItemInfoPanelView::OnAdEnded);
    adsProxy->AddOnRewardedVideoAdClosedListener(this, &BoardItemInfoPanelView::OnAdClosed);
    adsProxy->AddOnRewardedVideoAdShowFailedListener(this, &BoardItemInfoPanelView::OnAdShowFailed);
    bool failure = false;
    if (adsProxy->IsRewardedAdAvailable(bubbleSpotData)) {
        // Timers stop before the request, so the bubble cannot run out while the video loads.
        // OnAdStarted pauses them again once it plays.
        if (controller) controller->PauseBubbleTimers();
        adsProxy->RequestRewardedAd(bubbleSpotData);
    } else {
        failure = true;
        // No video comes: nothing of this offer may wait for another feature's video.
        adsProxy->RemoveAllOnRewardedVideoAdRewardedListeners();
        DetachAdProgress();
        if (floatingTextProxy && forAdButton)
            floatingTextProxy->ShowText(adNotAvailableText, forAdButton->transform()->position());
    }
    // Sent for both outcomes: ad_fail is false when a video was requested and true when none was
    // available.
    DTDSendAnalytics::SendAnalytics(EventTable::ad, {{"ad_type", std::string("rewarded")},
                                                     {"ad_source", std::string("RV_BoardBubble")},
                                                     {"ad_fail", failure}});
}

void BoardItemInfoPanelView::RemoveBubbleForAd() {
    GridSlotData cell;
    // The answer is kept from before the removal and decides whether there is an item to report.
    // Counting the video and resuming the timers happen either way.
    const bool selected = SelectedCell(cell);
    RequestBubbleRemoval(true);
    ++adsWatchedCounter;
    if (controller) controller->UnpauseBubbleTimers();
    // The video is over once it paid: its progress handlers go with it.
    DetachAdProgress();
    if (!selected) return;
    GridSlotData after;
    const Entity& item = SelectedCell(after) ? after.Entity : cell.Entity;
    if (analyticsProxy) {
        auto tree = analyticsProxy->CreateNewTree(
            AnalyticsStrings::EventType::gameplay_bubble_removal,
            {{"item_id", ItemPair(item, "_")}, {"currency_type", "ad"}, {"quantity", "1"}});
        analyticsProxy->LogEventTree(tree, true);
    }
    if (analyticsConfig && analyticsConfig->Data().bubble_unlock)
        DTDSendAnalytics::SendAnalytics(
            EventTable::bubble_unlock,
            {{"slot_id", ItemPair(item, ":")}, {"currency_type", std::string("ad")}, {"value", 1}});
}

void BoardItemInfoPanelView::RequestBubbleRemoval(bool afterAd) {
    if (adsProxy) {
        // Payout handlers are cleared before the selection is checked, so they go even when no
        // bubble can be removed. A pop for gems therefore also cancels a video offer still waiting
        // to pay.
        adsProxy->RemoveOnRewardedVideoAdRewardedListener(this, &BoardItemInfoPanelView::RemoveBubbleForAd);
        adsProxy->RemoveAllOnRewardedVideoAdRewardedListeners();
    }
    GridSlotData cell;
    if (!SelectedCell(cell) || !controller) return;
    controller->RemoveBubbleFromItem(cell, afterAd);
    // Selecting the same view again makes the panel rebuild, so it shows the item without its
    // bubble.
    OnNewItemSelected(currentlySelectedItem.get());
}

void BoardItemInfoPanelView::OnAdStarted() {
    engine::Debug::Log("Ad started, pausing timer");
    if (controller) controller->PauseBubbleTimers();
    // Starts a fallback that resumes the timers after a fixed time, in case no later callback
    // does.
    StartRoutine(SafetyTimerUnblockingRoutine());
}

engine::Routine BoardItemInfoPanelView::SafetyTimerUnblockingRoutine() {
    float left = SAFETY_UNBLOCK_DELAY;
    while (left > 0) {
        // Counts down by frame time instead of waiting once. From 100, frames of 0.02 take about
        // 5000 passes, and the timers resume after the last.
        left -= engine::Time::deltaTime();
        co_await engine::Wait::NextFrame();
    }
    engine::Debug::Log("SafetyTimerUnblockingRoutine: bubbleTimerPaused = false");
    if (controller) controller->UnpauseBubbleTimers();
}

void BoardItemInfoPanelView::OnAdClosed() {
    // Undoes the pause made for the video, then drops the progress and payout handlers, so a later
    // video cannot pop this bubble.
    if (controller) controller->UnpauseBubbleTimers();
    DetachAdProgress();
    if (adsProxy) adsProxy->RemoveAllOnRewardedVideoAdRewardedListeners();
}

void BoardItemInfoPanelView::OnAdShowFailed(std::string) {
    // A video that failed to show needs the same cleanup as a closed one. The error text is not
    // used.
    OnAdClosed();
}

void BoardItemInfoPanelView::OnAdEnded() {
    DetachAdProgress();
    if (adsProxy) adsProxy->RemoveAllOnRewardedVideoAdRewardedListeners();
}

}  // namespace tolvanne
