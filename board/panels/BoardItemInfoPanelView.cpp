// The panel's state and rebuild: what it shows for each kind of item, its countdown and the
// tutorial's hooks. The buttons' actions are in BoardItemInfoPanelViewActions.cpp.
#include "board/panels/BoardItemInfoPanelView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "board/economy/BoostersProxy.h"
#include "board/model/BubbleConfig.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayController.h"
#include "board/model/ItemTree.h"
#include "board/panels/IItemTreePopup.h"
#include "board/panels/InventoryViewControllerProxy.h"
#include "board/view/BoardItemView.h"
#include "board/view/BoardViewController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ads/AdsProxy.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/ui/CustomButton.h"
#include "framework/utilities/extensions/BehaviourExtensions.h"
#include "framework/utilities/extensions/Ext.h"
#include "framework/utilities/formatting/TimeFormatter.h"
#include "meta/MetaMapProxy.h"

namespace tolvanne {

namespace {

// Trees that the naming and hint rules below treat apart: the first shifts the name count of its
// baskets, the second gets no merge hint while unlocking, the third has one title for all levels.
constexpr std::int32_t kTimedChestTree = 13;
constexpr std::int32_t kRewardChestTree = 12;
constexpr std::int32_t kCrateTree = 23;

// A label that is not wired is skipped, and one that already shows the text is left alone, so
// callers may write each frame.
void SetText(engine::Text* label, const std::string& text) {
    if (label && label->text() != text) label->setText(text);
}

// Replaces the first occurrence of a tag.
void ReplaceTag(std::string& text, std::string_view tag, const std::string& value) {
    // A text without the tag stays as it is, so a missing translation simply remains empty.
    const std::size_t at = text.find(tag);
    if (at != std::string::npos) text.replace(at, tag.size(), value);
}

std::string Seconds(float seconds) {
    std::string text;
    TimeFormatter::AppendFormattedTime(seconds, text);
    return text;
}

}  // namespace

// ---- Queries -------------------------------------------------------------------------------

std::int32_t BoardItemInfoPanelView::currentlySelectedItemID() const {
    const BoardItemView* item = currentlySelectedItem.get();
    // Stands for no selection, since no cell has a negative flat index.
    if (!item) return -1;
    return GameplayController::GetFlatID(item->parentSlotData.x, item->parentSlotData.y);
}

// Copies the selected cell out and returns true; with no selection it returns false and leaves the
// argument untouched, so callers must test the result first.
bool BoardItemInfoPanelView::SelectedCell(GridSlotData& cell) const {
    const BoardItemView* item = currentlySelectedItem.get();
    if (!item) return false;
    cell = item->parentSlotData;
    return true;
}

const ItemTree* BoardItemInfoPanelView::TreeOf(std::int32_t treeID) const {
    const GameplayConfigurableSettings* settings = gameplayConfigurableSettings.get();
    // The tree id doubles as the index into itemTrees: with 5 trees, ids 0 to 4 are found and
    // anything else gives null. The cast comes after the negative test because a negative id would
    // turn into a huge unsigned one.
    if (!settings || treeID < 0 || static_cast<std::size_t>(treeID) >= settings->itemTrees.size())
        return nullptr;
    // Points into the settings' own vector, so the result must not be kept past a change of that
    // vector.
    return &settings->itemTrees[static_cast<std::size_t>(treeID)];
}

std::string BoardItemInfoPanelView::Translate(const std::string& term) const {
    std::string translation;
    // An unknown term becomes an empty string, never the term itself; BuildTitle relies on that to
    // choose its fallback.
    if (!localizationProxy || !localizationProxy->TryGetTranslation(term, translation)) return {};
    return translation;
}

std::int32_t BoardItemInfoPanelView::CalculatePriceBasedOnTimeRemaining(float time) const {
    // A timer restarted below zero after a long pause has nothing left to pay for; a negative
    // price would add gems when it is subtracted.
    if (!(time > 0)) return 0;
    const float step = diamondPriceUpdateTimeThresholdInSeconds;
    // Started steps count in full: with a step of 60 and a value of 2, 61 seconds make 2 steps and
    // cost 4. A step of zero or less counts as one step, which also avoids the division.
    const double steps = step > 0 ? std::ceil(static_cast<double>(time) / step) : 1.0;
    // Computed in double and capped at the largest 32-bit integer, because converting a larger
    // value to int32 would be undefined.
    const double price = std::min(static_cast<double>(diamondPriceUpdateValue) * steps, 2147483647.0);
    // Time left never costs nothing: a configured value of zero or less still gives a price of 1.
    return price <= 0 ? 1 : static_cast<std::int32_t>(price);
}

float BoardItemInfoPanelView::GetItemTimer(const GridSlotData& slotData, PanelState panelState) const {
    const GameplayController* board = controller.get();
    if (!board) return 0;
    float left = 0;
    if (panelState == PanelState::SPAWNER_RECHARGING)
        left = board->GetSpawnerRechargeRemainingTime(slotData);
    else if (panelState == PanelState::CHEST_UNLOCKING)
        left = board->GetChestUnlockRemainingTime(slotData);
    // Other panel states have no timer and end up at 0, as does a timer that has already run out,
    // so callers never see a negative time.
    return left > 0 ? left : 0;
}

std::int32_t BoardItemInfoPanelView::SpeedUpPrice(const GridSlotData& cell, PanelState mode) const {
    return CalculatePriceBasedOnTimeRemaining(GetItemTimer(cell, mode));
}

// ---- Names ---------------------------------------------------------------------------------

std::string BoardItemInfoPanelView::TitleKey(const Entity& item, const ItemTree& tree) {
    // The order of the tests decides the key: consumable, basket, plain item, then chest. With
    // prefix "P_" and NodeID 2, a plain item gets "P_3", a chest "P_2", and a chest of kCrateTree
    // just "P_".
    const std::string& prefix = tree.treeLocalizationPrefix;
    if (item.IsConsumable) return tree.treeName;
    if (item.IsBasket()) {
        if (prefix.empty()) return tree.treeName;
        if (item.TreeID == kTimedChestTree) return prefix + std::to_string(item.NodeID + 1);
        // One name for every level when the prefix itself is translated.
        std::string translation;
        if (localizationProxy && localizationProxy->TryGetTranslation(prefix, translation)) return prefix;
        return prefix + std::to_string(item.NodeID);
    }
    if (!item.IsChest()) return prefix + std::to_string(item.NodeID + 1);
    if (item.TreeID == kCrateTree) return prefix;
    return prefix + std::to_string(item.NodeID);
}

std::string BoardItemInfoPanelView::NextNameKey(const Entity& item, const ItemTree& tree) {
    // Items count their name keys from 1 and chests from 0 (timed-chest baskets from 1): the next
    // level's key follows the same count as the item's own title.
    const bool fromOne = !item.IsChest() || (item.IsBasket() && item.TreeID == kTimedChestTree);
    // For prefix "P_" and NodeID 2, a plain item titled "P_3" points to "P_4", and a chest titled
    // "P_2" points to "P_3".
    return tree.treeLocalizationPrefix + std::to_string(item.NodeID + (fromOne ? 2 : 1));
}

void BoardItemInfoPanelView::AppendNextOrMax(const Entity& item, const ItemTree& tree,
                                             std::string& text) const {
    // NodeID counts from 0, so in a tree of 5 levels NodeID 3 still gets the merge hint and NodeID
    // 4 reads as the maximum.
    if (item.NodeID < tree.Length() - 1) {
        std::string hint = Translate("UI/ITEM_INFO_MERGE");
        ReplaceTag(hint, "[NEXT_ITEM]", Translate(NextNameKey(item, tree)));
        text += hint;
    } else {
        text += Translate("UI/ITEM_INFO_MAX");
    }
}

void BoardItemInfoPanelView::BuildTitle(const GridSlotData& cell, const ItemTree& tree) {
    const Entity& item = cell.Entity;
    std::string title = Translate(TitleKey(item, tree));
    // Chests carry no level in their title. For other items the level shown is NodeID + 1, so the
    // first one reads as level 1.
    if (!item.IsChest()) {
        const std::string level = std::to_string(item.NodeID + 1);
        std::string suffix = Translate("UI/ITEM_LEVEL_VAR");
        // Without a translation the title falls back to a fixed English suffix, such as "LEVEL 3"
        // for NodeID 2.
        if (suffix.empty())
            suffix = "LEVEL " + level;
        else
            ReplaceTag(suffix, "[NUM]", level);
        title += " ";
        title += suffix;
    }
    // A covered item must not give itself away, so its name is dropped and the info button, which
    // would open its tree, is hidden. Rebuild shows that button before it calls BuildTitle; in the
    // other order it would stay visible.
    if (cell.SlotState == SlotState::Hidden) {
        title.clear();
        Show(customButtonInfo.get(), false);
    }
    SetText(itemTitle.get(), title);
}

// ---- Parts of the panel --------------------------------------------------------------------

void BoardItemInfoPanelView::ShowActionLine(const std::string& text) {
    Show(actionDescription.get(), true);
    Show(actionDescriptionLabel.get(), true);
    SetText(actionDescriptionLabel.get(), text);
}

void BoardItemInfoPanelView::ShowSellButton(const Entity& item) {
    if (!sellButton) return;
    SetText(sellCostLabel.get(), std::to_string(item.sellPrice));
    // Adds a handler without clearing earlier ones. Rebuild empties onClick first, and without
    // that a single tap would run several actions.
    sellButton->onClick.Add([this] { TryToSellItem(); });
    Show(sellButton.get(), true);
}

void BoardItemInfoPanelView::ShowGemButton(std::int32_t price, void (BoardItemInfoPanelView::*action)()) {
    if (!forDiamondsButton) return;
    SetText(forDiamondsCostLabel.get(), std::to_string(price));
    // The action is a pointer to a member function, kept by value in the handler, so one button
    // can serve chests, spawners and bubbles in turn.
    forDiamondsButton->onClick.Add([this, action] { (this->*action)(); });
    Show(forDiamondsButton.get(), true);
}

void BoardItemInfoPanelView::ShowAdButton(void (BoardItemInfoPanelView::*action)()) {
    if (!forAdButton) return;
    forAdButton->onClick.Add([this, action] { (this->*action)(); });
    Show(forAdButton.get(), true);
}

bool BoardItemInfoPanelView::AdRule(const AdSpotData& spot) const {
    // The cheap local tests come first and adsProxy is tested before it is used. The quest count
    // must be strictly above the minimum: with a minimum of 5, the ad is offered from the 6th
    // completed quest on.
    return !adOptionsBlocked && adsWatchedCounter < MAX_NUMBER_OF_ADS && adsProxy &&
           adsProxy->IsRewardedAdAvailable(spot) &&
           MetaMapProxy::GetTotalQuestCompletedCount() > adsProxy->GetMinimumQuestForRewardedAdSpot(spot);
}

bool BoardItemInfoPanelView::ChestAdRule() const {
    // A free token already does the job for nothing, so no ad is offered while one is available.
    // The same holds for spawners below.
    return AdRule(chestSpeedUpSpotData) &&
           !(controller && controller->GetFreeTokenAvailable(TokenType::Chest));
}

bool BoardItemInfoPanelView::SpawnerAdRule() const {
    return AdRule(spawnerSpeedUpSpotData) &&
           !(controller && controller->GetFreeTokenAvailable(TokenType::Spawner));
}

bool BoardItemInfoPanelView::BubbleAdRule(const Entity& item) const {
    // The ad is offered for cheap bubbles only: with a limit of 10 gems, a price of 10 still
    // qualifies and 11 does not.
    return AdRule(bubbleSpotData) && bubbleConfig &&
           bubbleConfig->MaxCostOfBubbleInDiamondsToActivateRV() >= item.bubbleRemovePrice;
}

// ---- Rebuilding ----------------------------------------------------------------------------

void BoardItemInfoPanelView::Show(engine::GameObject* part, bool shown) {
    if (!part) return;
    // Outside a rebuild the change takes effect at once. During one it is only noted, and
    // OnNewItemSelected applies it at the end.
    if (rebuildDepth_ == 0) {
        if (part->activeSelf() != shown) part->SetActive(shown);
        return;
    }
    // One entry per object, and the last request wins: a button hidden by the reset and shown
    // again by its branch ends up as shown. The list is short, so a linear search is enough.
    for (auto& [object, wanted] : pendingShown_)
        if (object == part) {
            wanted = shown;
            return;
        }
    pendingShown_.emplace_back(part, shown);
}

void BoardItemInfoPanelView::OnNewItemSelected(BoardItemView* newItem) {
    // Parts hidden and shown again in one rebuild keep their state: only the outcome is applied.
    ++rebuildDepth_;
    Rebuild(newItem);
    // A rebuild started from within another leaves its noted changes to the outermost call, which
    // applies the final state once.
    if (--rebuildDepth_ > 0) return;
    for (const auto& [object, wanted] : pendingShown_)
        if (object->activeSelf() != wanted) object->SetActive(wanted);
    pendingShown_.clear();
}

// Works in fixed stages: reset the panel to a neutral state, leave early if there is no item or no
// known tree, write the title, then let one branch per kind of item fill in the description,
// action line and buttons. The order of the branches matters, because an item may match several of
// them and the first one wins.
void BoardItemInfoPanelView::Rebuild(BoardItemView* newItem) {
    // Numbers the rebuilds, so that work put off to the end of the frame can tell whether its
    // panel is still the current one.
    ++rebuilds_;
    saleUndoShown_ = false;
    for (CustomButton* button : {forAdButton.get(), forDiamondsButton.get(), sellButton.get(),
                                 undoButton.get(), unlockButton.get()}) {
        if (!button) continue;
        // Hides the button and drops its handlers together, so that an action belonging to the
        // previous item cannot run on the new one.
        Show(button, false);
        button->onClick.RemoveAll();
    }
    // Undoes what the free-token case of a recharging spawner changes: there the free label
    // replaces the gem icon and the cost.
    Show(freeLabel.get(), false);
    Show(customButtonInfo.get(), true);
    Show(diamondIcon.get(), true);
    Show(forDiamondsCostLabel.get(), true);
    Show(actionDescription.get(), false);
    Show(actionDescriptionLabel.get(), false);
    // Must come before the new texts are written; a countdown left running would overwrite them
    // with the old item's time and price.
    StopTimer();
    // Set before the early returns, so the queries agree with the panel: after a deselection
    // currentlySelectedItemID() gives -1.
    currentlySelectedItem = newItem;

    if (!newItem) {
        shownState = PanelState::NONE;
        SetText(itemDescription.get(), Translate("UI/ITEM_INFO_TAP"));
        SetText(itemTitle.get(), "");
        Show(customButtonInfo.get(), false);
        return;
    }

    // Without this, selecting one bubble after another would pile up listeners. After a plain
    // deselection the listener stays on, but SetBubbleTimerText ignores its ticks while nothing is
    // selected.
    if (controller && bubbleTimerListener_) {
        controller->onItemBubbleTimerUpdate.Remove(bubbleTimerListener_);
        bubbleTimerListener_ = {};
    }
    // A copy, so the title, texts and timer of this rebuild all work from the same state of the
    // cell.
    const GridSlotData cell = newItem->parentSlotData;
    const Entity& item = cell.Entity;
    const ItemTree* found = TreeOf(item.TreeID);
    if (!found) {
        // Not a tree of the design data: nothing to describe.
        shownState = PanelState::NONE;
        SetText(itemTitle.get(), "");
        SetText(itemDescription.get(), "");
        Show(customButtonInfo.get(), false);
        return;
    }
    const ItemTree& tree = *found;
    BuildTitle(cell, tree);

    // The description is gathered in a member string, for which Awake reserves room, and reaches
    // the label once, after the branches.
    std::string& text = stringBuilder;
    text.clear();
    if (item.IsChest()) {
        if (item.IsUnlocking) {
            shownState = PanelState::CHEST_UNLOCKING;
            // The highest level is told so, a lower one gets the merge hint, and one of
            // kRewardChestTree below the top gets neither.
            if (item.NodeID >= tree.Length() - 1)
                text += Translate("UI/ITEM_INFO_MAX");
            else if (item.TreeID != kRewardChestTree)
                AppendNextOrMax(item, tree, text);
            text += " ";
            text += Translate("UI/ITEM_INFO_CHEST_UNLOCKING");
            // Read once and used for both the action line and the price, so the two match when the
            // panel appears; Timer then keeps them up to date.
            const float left = GetItemTimer(cell, PanelState::CHEST_UNLOCKING);
            ShowActionLine(Seconds(left));
            timerRoutine = StartRoutine(Timer(cell, PanelState::CHEST_UNLOCKING));
            ShowGemButton(CalculatePriceBasedOnTimeRemaining(left),
                          &BoardItemInfoPanelView::TrySpeedUpChestForDiamonds);
            if (ChestAdRule()) ShowAdButton(&BoardItemInfoPanelView::TrySpeedUpChestForAd);
        } else if (item.IsLocked) {
            shownState = PanelState::CHEST_LOCKED;
            if (item.NodeID >= tree.Length() - 1) {
                text += Translate("UI/ITEM_INFO_MAX");
                text += " ";
            }
            text += Translate("UI/ITEM_INFO_CHEST_LOCKED");
            ShowActionLine(Translate("UI/ITEM_INFO_UNLOCK"));
            if (unlockButton) {
                // With a free token the button says so and runs the speed-up action at once.
                // Otherwise it shows the unlock time divided by 60 and asks for a normal unlock.
                if (controller && controller->GetFreeTokenAvailable(TokenType::Chest)) {
                    SetText(unlockButtonLabel.get(), Translate("UI/FREE"));
                    unlockButton->onClick.Add([this] { TrySpeedUpChestForDiamonds(); });
                } else {
                    SetText(unlockButtonLabel.get(), std::to_string(item.UnlockTime / 60) + "m");
                    unlockButton->onClick.Add([this] { UnlockChestRequest(); });
                }
                Show(unlockButton.get(), true);
            }
        } else {
            shownState = PanelState::CHEST_OPENED;
            text += Translate("UI/ITEM_INFO_CHEST_UNLOCKED");
        }
        if (item.IsCrate()) {
            // A crate comes through the chest branches too: its own description and the sell line
            // replace what they wrote, while shownState stays as they set it.
            text = Translate("UI/ITEM_INFO_CRATE");
            ShowActionLine(Translate("UI/ITEM_INFO_SELL"));
            if (item.sellPrice != 0) ShowSellButton(item);
        }
    } else if (item.IsSpawner) {
        std::string spawner = Translate("UI/ITEM_INFO_SPAWNER");
        ReplaceTag(spawner, "[ITEM_TYPE]", Translate(tree.spawnTreesDescription));
        text += spawner;
        text += " ";
        AppendNextOrMax(item, tree, text);
        if (item.IsRecharging) {
            shownState = PanelState::SPAWNER_RECHARGING;
            // What it does now in the description, the time left on the action line, with or
            // without a free token.
            text += " ";
            text += Translate("UI/ITEM_INFO_SPEED_UP");
            ShowActionLine(Seconds(GetItemTimer(cell, PanelState::SPAWNER_RECHARGING)));
            ShowGemButton(0, &BoardItemInfoPanelView::TrySpeedUpSpawnerForDiamonds);
            // The button keeps its action and only looks different: the free label takes the place
            // of the gem icon and the price.
            if (controller && controller->GetFreeTokenAvailable(TokenType::Spawner)) {
                Show(diamondIcon.get(), false);
                Show(forDiamondsCostLabel.get(), false);
                Show(freeLabel.get(), true);
            }
            // The recharge timer of a spawner tapped empty this frame starts after this event;
            // a rebuild before the frame ends cancels the countdown of the item it left.
            const std::uint64_t rebuild = rebuilds_;
            BehaviourExtensions::InvokeAtFrameEnd(this, [this, rebuild] {
                if (rebuild == rebuilds_) StartSpawnerCountdown();
            });
            if (SpawnerAdRule()) ShowAdButton(&BoardItemInfoPanelView::TrySpeedUpSpawnerForAd);
        } else {
            shownState = PanelState::SPAWNER_READY;
        }
    } else if (item.IsInBubble) {
        // Tested ahead of consumables, so a consumable inside a bubble is offered for release and
        // not described as ready to collect.
        shownState = PanelState::ITEM_BASIC;
        AppendNextOrMax(item, tree, text);
        text += " ";
        text += bubbleText;
        // Shows the full configured time, or zero without a config, until the first tick for this
        // cell brings the real time left.
        ShowActionLine(
            Seconds(bubbleConfig ? static_cast<float>(bubbleConfig->BubbleTimerInSeconds()) : 0.0f));
        if (controller)
            bubbleTimerListener_ = controller->onItemBubbleTimerUpdate.Add(
                [this](const GridSlotData& slot, std::int32_t left) { SetBubbleTimerText(slot, left); });
        ShowGemButton(item.bubbleRemovePrice, &BoardItemInfoPanelView::RequestBubbleRemoveForDiamonds);
        if (BubbleAdRule(item)) ShowAdButton(&BoardItemInfoPanelView::TryRemoveBubbleForAd);
    } else if (item.IsConsumable && cell.SlotState == SlotState::Unlocked) {
        // Only a free one is collected by a tap; a hidden or immovable one reads as such below.
        shownState = PanelState::ITEM_CONSUMABLE;
        std::string collect = Translate("UI/ITEM_INFO_COLLECT");
        ReplaceTag(collect, "[NUM]", std::to_string(item.ConsumableRewardAmount));
        ReplaceTag(collect, "[ITEM]", Translate(tree.treeName));
        text += collect;
        text += " ";
        AppendNextOrMax(item, tree, text);
    } else if (cell.SlotState == SlotState::Hidden) {
        // Neither the title nor the description names the covered item, and no button is offered.
        shownState = PanelState::BLOCKED;
        text += Translate("UI/ITEM_INFO_SECRET");
        text += " ";
        text += Translate("UI/ITEM_INFO_SECRET_DETAIL");
    } else if (cell.SlotState == SlotState::Immovable) {
        shownState = PanelState::BLOCKED;
        // An immovable item is visible and can still take part in a merge, so it keeps the hint
        // about the next level.
        AppendNextOrMax(item, tree, text);
        text += " ";
        text += Translate("UI/ITEM_INFO_BLOCKED");
    } else {
        shownState = PanelState::ITEM_BASIC;
        AppendNextOrMax(item, tree, text);
        ShowActionLine(Translate("UI/ITEM_INFO_SELL"));
        // Boosters and items with a sell price of 0 get no sell button; without a boosters proxy,
        // no item counts as a booster.
        if (item.sellPrice != 0 && !(boostersProxy && boostersProxy->IsBooster(item.TreeID, item.NodeID)))
            ShowSellButton(item);
    }
    // Reached only with an item of a known tree. The two early returns write their own texts and
    // do not touch the canvas group.
    SetText(itemDescription.get(), text);
    Ext::Show(mainCanvasGroup.get());
}

void BoardItemInfoPanelView::OnLanguageChanged(std::string) {
    // These two texts are cached, so they must be fetched again before the rebuild below, which
    // puts bubbleText into a bubble's description.
    bubbleText = Translate("UI/ITEM_INFO_BUBBLE");
    adNotAvailableText = Translate("UI/FLOATING_NO_VIDEO");
    // A sale waiting for its undo has no item to rebuild from: only its words change.
    if (saleUndoShown_) {
        SetText(itemDescription.get(), Translate("UI/ITEM_INFO_SELL_UNDO"));
        SetText(actionDescriptionLabel.get(), Translate("UI/ITEM_INFO_UNDO"));
        return;
    }
    // Everything else is written from terms for the item selected (or none): write it again.
    OnNewItemSelected(currentlySelectedItem.get());
}

void BoardItemInfoPanelView::OnItemInfoClicked() {
    GridSlotData cell;
    if (!SelectedCell(cell)) return;
    // The item tree would reveal what the cell covers, so the tap hides the button and opens
    // nothing.
    if (cell.SlotState == SlotState::Hidden) {
        Show(customButtonInfo.get(), false);
        return;
    }
    Show(customButtonInfo.get(), true);
    if (treeViewPopupProxy)
        treeViewPopupProxy->ShowItemTree({cell.Entity.TreeID, cell.Entity.NodeID},
                                         TreeViewPopupType::BelowShop);
}

void BoardItemInfoPanelView::SetBubbleTimerText(const GridSlotData& gridSlotData, std::int32_t bubbleTimer) {
    GridSlotData cell;
    // A tick names its own cell; one for a bubble elsewhere on the board must not overwrite the
    // selected item's line.
    if (!SelectedCell(cell) || cell.x != gridSlotData.x || cell.y != gridSlotData.y) return;
    SetText(actionDescriptionLabel.get(), Seconds(static_cast<float>(bubbleTimer)));
}

// ---- Countdown -----------------------------------------------------------------------------

void BoardItemInfoPanelView::StopTimer() {
    // Clearing the handle afterwards makes a second call harmless, so both Rebuild and
    // StartSpawnerCountdown may call it without checking.
    if (timerRoutine.running()) StopRoutine(timerRoutine);
    timerRoutine = {};
}

// Takes the cell by value because the coroutine outlives the call: a reference to the caller's
// local copy would dangle after the first wait.
engine::Routine BoardItemInfoPanelView::Timer(GridSlotData slotData, PanelState panelState) {
    float left = GetItemTimer(slotData, panelState);
    float shown = left;
    while (left > 0) {
        left = GetItemTimer(slotData, panelState);
        // Reads the time each frame but rewrites the labels only after more than a second has
        // passed since the last write: from 10.0 shown, 9.2 changes nothing and 8.9 updates both
        // time and price.
        if (shown - left > 1) {
            SetText(actionDescriptionLabel.get(), Seconds(left));
            SetText(forDiamondsCostLabel.get(), std::to_string(CalculatePriceBasedOnTimeRemaining(left)));
            shown = left;
        }
        co_await engine::Wait::NextFrame();
    }
}

void BoardItemInfoPanelView::StartSpawnerCountdown() {
    // Reads the cell afresh and not from the rebuild that scheduled it, since the recharge may
    // have started in between.
    GridSlotData cell;
    if (!SelectedCell(cell)) return;
    // Two countdowns at once would write to the same labels in turn.
    StopTimer();
    timerRoutine = StartRoutine(Timer(cell, PanelState::SPAWNER_RECHARGING));
    const float left = GetItemTimer(cell, PanelState::SPAWNER_RECHARGING);
    SetText(forDiamondsCostLabel.get(), std::to_string(CalculatePriceBasedOnTimeRemaining(left)));
    SetText(actionDescriptionLabel.get(), Seconds(left));
}

// ---- Tutorial ------------------------------------------------------------------------------

void BoardItemInfoPanelView::GetTutorialProcedures(ITutorialClient::Procedures& procedures) {
    procedures["RefreshSelection"] = [this] {
        // Runs a full rebuild for the same item, which also applies a changed ad block.
        if (currentlySelectedItem) OnNewItemSelected(currentlySelectedItem.get());
    };
    // Only sets a flag that AdRule reads, so an ad button already on screen stays until the next
    // rebuild.
    procedures["AdOptionBlock"] = [this] { adOptionsBlocked = true; };
    procedures["AdOptionUnlock"] = [this] { adOptionsBlocked = false; };
    procedures["BlockInfoPanel"] = [this] {
        // Works on the whole panel through its canvas group, whereas BlockInfoButton below
        // disables the info button alone.
        if (mainCanvasGroup) mainCanvasGroup->setBlocksRaycasts(false);
    };
    procedures["UnBlockInfoPanel"] = [this] {
        if (mainCanvasGroup) mainCanvasGroup->setBlocksRaycasts(true);
    };
    procedures["BlockInfoButton"] = [this] {
        if (customButtonInfo) customButtonInfo->setInteractable(false);
    };
    procedures["UnBlockInfoButton"] = [this] {
        if (customButtonInfo) customButtonInfo->setInteractable(true);
    };
}

void BoardItemInfoPanelView::GetEventRegistrationProcedures(ITutorialTrigger::Procedures& table) {
    table["OnFirstTimedChestSpawn"] = [this](const ITutorialTrigger::Listener& listener) {
        if (!listener) return;
        // Stores the listener's address next to the event's handle, because deregistration gets
        // just the listener and needs the handle to remove it. The handler holds its own copy of
        // the listener.
        tutorialListeners_.emplace_back(listener.get(), onForceUnlocked.Add([listener] { (*listener)(); }));
        if (currentlySelectedItem) OnNewItemSelected(currentlySelectedItem.get());
    };
}

void BoardItemInfoPanelView::GetEventDeregistrationProcedures(ITutorialTrigger::Procedures& table) {
    table["OnFirstTimedChestSpawn"] = [this](const ITutorialTrigger::Listener& listener) {
        // Searches from the newest entry and removes one per call, so a listener registered twice
        // needs two deregistrations.
        for (auto it = tutorialListeners_.rbegin(); it != tutorialListeners_.rend(); ++it) {
            if (it->first != listener.get()) continue;
            onForceUnlocked.Remove(it->second);
            // erase needs a forward iterator, and std::next(it).base() is the one for the element
            // that it refers to. The erase invalidates the loop's iterators, hence the immediate
            // return.
            tutorialListeners_.erase(std::next(it).base());
            return;
        }
    };
}

// ---- Lifecycle -----------------------------------------------------------------------------

void BoardItemInfoPanelView::Awake() {
    stringBuilder.reserve(kTextCapacity);
    pendingShown_.reserve(16);
    if (controller)
        chestRequestListener_ =
            controller->onChestUnlockRequested.Add([this] { TrySpeedUpChestForDiamonds(); });
    // Starts the count that AdRule compares with MAX_NUMBER_OF_ADS.
    adsWatchedCounter = 0;
    if (undoButton) undoButton->onClick.Add([this] { UndoAction(); });
    if (viewController) {
        selectionListener_ =
            viewController->onNewItemSelected.Add([this](BoardItemView* item) { OnNewItemSelected(item); });
        blockedAreaListener_ = viewController->onBlockedAreaSelected.Add([this] { stringBuilder.clear(); });
    }
    if (customButtonInfo) infoListener_ = customButtonInfo->onClick.Add([this] { OnItemInfoClicked(); });
    if (localizationProxy) {
        languageListener_ = localizationProxy->AddOnLanguageChangedListener(
            [this](std::string language) { OnLanguageChanged(std::move(language)); });
        // Fetched here as well because the language listener only runs on a later change.
        bubbleText = Translate("UI/ITEM_INFO_BUBBLE");
        adNotAvailableText = Translate("UI/FLOATING_NO_VIDEO");
    }
    // Puts the panel into its empty state, with buttons hidden and the tap hint shown. It comes
    // last, so the hint can already be translated.
    OnNewItemSelected(nullptr);
}

void BoardItemInfoPanelView::Start() {
    if (inventoryViewControllerProxy)
        inventoryListener_ = inventoryViewControllerProxy->AddOnItemSpawnedFromInventory(
            [this] { OnNewItemSelected(nullptr); });
}

void BoardItemInfoPanelView::OnDestroy() {
    // The handlers registered in Awake, Start and Rebuild capture this object, so one left behind
    // on a longer-lived proxy or controller would call into a destroyed panel. A listener added
    // elsewhere in the class needs its removal here too.
    if (undoButton) undoButton->onClick.RemoveAll();
    if (customButtonInfo) customButtonInfo->onClick.Remove(infoListener_);
    if (GameplayController* board = controller.get()) {
        board->onItemBubbleTimerUpdate.Remove(bubbleTimerListener_);
        board->onChestUnlockRequested.Remove(chestRequestListener_);
    }
    if (BoardViewController* view = viewController.get()) {
        view->onNewItemSelected.Remove(selectionListener_);
        view->onBlockedAreaSelected.Remove(blockedAreaListener_);
    }
    if (inventoryViewControllerProxy)
        inventoryViewControllerProxy->RemoveOnItemSpawnedFromInventory(inventoryListener_);
    if (localizationProxy) localizationProxy->RemoveOnLanguageChangedListener(languageListener_);
    DetachRewardedHandlers();
    DetachAdProgress();
}

}  // namespace tolvanne
