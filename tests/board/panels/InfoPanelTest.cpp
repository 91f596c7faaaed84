/*
 * Checks the board's item info panel through the texts, buttons and state it shows for the
 * selected item, and through what its buttons do to the board, the balances, the ads and the
 * analytics. A typical test puts an item on the board, selects it through the view, clicks a panel
 * button and then reads the model and the panel again. A recharging spawner's countdown begins at
 * the end of a frame, so the tests run a frame before reading that line. Token counts, the
 * watched-video counter and the offered videos feed the button choice, so tests set them before
 * the selection that rebuilds the panel. Shop, ads, quest and language state is reached through
 * static calls, so loops and tests put it back themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "board/panels/InfoPanelFixture.h"
#include "engine/analytics/DTDAnalytics.h"
#include "framework/services/LocalizationController.h"
#include "framework/time/Timer.h"
#include "framework/utilities/formatting/TimeFormatter.h"

namespace boardviewtest {
namespace {

using tolvanne::SlotState;
using tolvanne::TokenType;

// Adds the multi-step setups that several tests share to the panel fixture. The helpers drive the
// real board and view, so a test that uses them also depends on selection, tapping and chest
// unlocking working.
class InfoPanelTest : public InfoPanelFixture {
protected:
    // A cell's state as the model and the view hold it, then the item selected.
    tolvanne::BoardItemView* SelectOnCell(std::int32_t tree, std::int32_t level, SlotState state) {
        Place(tree, level, 3, 3);
        // The state is written straight into the model, which tells nobody, so the view is
        // notified by hand on the next line. Both must come before the selection, because the
        // panel picks its blocked texts when the item is selected.
        At(3, 3).SlotState = state;
        view->OnSlotDataUpdated(At(3, 3));
        view->TrySelectItem(ItemOn(3, 3));
        return ItemOn(3, 3);
    }
    // A one-charge spawner tapped empty: it recharges for 300 s; the countdown starts at the frame's end.
    void RechargingSpawner(std::int32_t x = 3, std::int32_t y = 3) {
        Select(14, 0, x, y);
        // The tap uses up the single charge and so starts the recharge. A failed ASSERT leaves
        // just this helper, not the calling test, so the caller's later checks would still run and
        // fail as well.
        ASSERT_TRUE(board->TryPerformEntityAction(At(x, y)));
        ASSERT_TRUE(At(x, y).Entity.IsRecharging);
        Frames(1);
    }
    // The chest of tree 13 on (3, 3), its unlock started (300 s) and selected.
    void UnlockingChest() {
        Select(13, 0, 3, 3);
        // The chest is selected while still locked, and the unlock starts after that. The second
        // selection below makes the panel build itself for a chest that is already unlocking.
        board->StartChestUnlock(At(3, 3));
        ASSERT_TRUE(At(3, 3).Entity.IsUnlocking);
        view->TrySelectItem(ItemOn(3, 3));
    }
    // The custom events of these names as "name k=v ...", in order.
    static std::vector<std::string> Events(boardtest::AnalyticsWatch& watch,
                                           const std::vector<std::string>& names) {
        // The result follows the order of the reports, not the order of the names passed in, so a
        // comparison with it also checks the order in which events were sent. Reports of a kind
        // other than "event" and "tree" are dropped even when their name matches.
        std::vector<std::string> out;
        for (const auto& r : watch.Reports()) {
            if (r.kind != "event" && r.kind != "tree") continue;
            if (std::find(names.begin(), names.end(), r.name) == names.end()) continue;
            std::string line = r.name;
            // Parameters are appended in the order the report holds them, so an expected line must
            // list them the same way, as in "ad ad_type=rewarded ad_source=RV_BoardBubble
            // ad_fail=true".
            for (const auto& [k, v] : r.parameters)
                line += " " + k + "=" +
                        std::visit(
                            [](const auto& x) -> std::string {
                                // The string case needs its own branch because std::to_string
                                // takes no string, and if constexpr keeps that call from being
                                // compiled for it. Bool comes before the numbers because
                                // std::to_string(true) would give "1" instead of "true".
                                if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::string>)
                                    return x;
                                else if constexpr (std::is_same_v<std::decay_t<decltype(x)>, bool>)
                                    return x ? "true" : "false";
                                else
                                    return std::to_string(x);
                            },
                            v);
            out.push_back(line);
        }
        return out;
    }
    bool BubbleTimerPaused() const {
        // One paused timer is enough for true, and null entries are skipped. With no bubble on the
        // board the answer is false, so a false result alone does not prove that a bubble is still
        // counting down.
        for (const auto& [id, timer] : board->bubbleTimers)
            if (timer && timer->IsPaused()) return true;
        return false;
    }
};

// One row of the table below: how to bring the board into a situation, and the complete panel
// expected for it. Each text is compared whole, so a changed wording or an added hint fails the
// row.
struct KindCase {
    const char* name;
    // Runs on a board that the loop has just emptied, with no selection and no free tokens. It has
    // to leave the wanted item selected, or nothing selected for the empty panel.
    std::function<void()> setup;
    tolvanne::BoardItemInfoPanelView::PanelState state;
    std::string title;
    std::string description;
    std::string action;
    // The visible buttons as "name:label", such as "sell:3" or "unlock:90m"; a button without a
    // label ends at the colon, as "ad:" does. The whole list is compared, so a button that should
    // be hidden fails the row too.
    std::vector<std::string> buttons;
};

TEST_F(InfoPanelTest, EachKindShowsItsTitleDescriptionActionLineAndButtons) {
    using S = State;
    // The numbers follow from the setups. A 300 s wait costs 12 gems, since it reaches into a
    // second four-minute step of 6 gems each. A bubble priced at 20 gems still offers a video
    // while one at 30 does not, so the ceiling lies between them. A free token replaces the gem
    // price with "Free" and takes the video away.
    const std::vector<KindCase> cases = {
        {"nothing selected", [] {}, S::NONE, "", "Tap an item on the board to see what it does.", "-", {}},
        {"plain item, names counted from 1",
         [this] { Select(1, 0, 2, 2); },
         S::ITEM_BASIC,
         "Seed Level 1",
         "Merge two to make Sprout.",
         "Sell it for coins",
         {"sell:3"}},
        {"last level",
         [this] { Select(1, 3, 2, 2); },
         S::ITEM_BASIC,
         "Carrot Level 4",
         "This is the highest level.",
         "Sell it for coins",
         {"sell:6"}},
        {"a booster with a price is not sold",
         [this] { Select(18, 0, 2, 2); },
         S::ITEM_BASIC,
         "Level-up wand Level 1",
         "Merge two to make Golden wand.",
         "Sell it for coins",
         {}},
        {"consumable: the tree's name",
         [this] { Select(9, 0, 2, 2); },
         S::ITEM_CONSUMABLE,
         "Energy Level 1",
         "Tap it to collect 5 Energy. Merge two to make Battery.",
         "-",
         {}},
        {"locked chest, last level: whole minutes",
         [this] {
             board->freeChestSpeedUpTokenCount = 0;
             Select(13, 4, 2, 2);
         },
         S::CHEST_LOCKED,
         "Royal coffer",
         "This is the highest level. Locked. Open it to see what is inside.",
         "Start opening it",
         {"unlock:90m"}},
        {"locked chest of 90 seconds",
         [this] {
             // With no token the button shows the unlock time. The 90 seconds of this chest give
             // "1m", so the minutes are cut off rather than rounded up to two.
             board->freeChestSpeedUpTokenCount = 0;
             Select(12, 0, 2, 2);
         },
         S::CHEST_LOCKED,
         "Small pouch",
         "Locked. Open it to see what is inside.",
         "Start opening it",
         {"unlock:1m"}},
        {"locked chest with a free token",
         [this] {
             // One token is enough to change the label from a time to "Free". The state stays
             // CHEST_LOCKED, since the token is not spent until the button is clicked.
             board->freeChestSpeedUpTokenCount = 1;
             Select(13, 0, 2, 2);
         },
         S::CHEST_LOCKED,
         "Wooden box",
         "Locked. Open it to see what is inside.",
         "Start opening it",
         {"unlock:Free"}},
        {"unlocking timed chest: the next level's name, price and a video",
         [this] { UnlockingChest(); },
         S::CHEST_UNLOCKING,
         "Wooden box",
         "Merge two to make Iron box. It is opening.",
         "5m 00s",
         {"gems:12", "ad:"}},
        {"unlocking reward chest: no merge hint",
         [this] {
             Select(12, 1, 2, 2);
             // The chest is already selected when its unlock starts, and no second selection
             // follows. The expected CHEST_UNLOCKING therefore shows that the panel moves on by
             // itself when the board starts the unlock.
             board->StartChestUnlock(At(2, 2));
         },
         S::CHEST_UNLOCKING,
         "Pouch",
         "This is the highest level. It is opening.",
         "5m 00s",
         {"gems:12", "ad:"}},
        {"opened chest",
         [this] {
             Place(12, 0, 2, 2);
             // The chest is placed without being selected and opened first, so the panel meets it
             // already open and is not carried over from the locked state.
             board->ForceUnlockChest(At(2, 2), 0);
             view->TrySelectItem(ItemOn(2, 2));
         },
         S::CHEST_OPENED,
         "Small pouch",
         "Open! Tap it to take out what is inside.",
         "-",
         {}},
        {"basket: one name per level when the prefix has none",
         [this] { Select(22, 1, 2, 2); },
         S::CHEST_OPENED,
         "Market basket",
         "Open! Tap it to take out what is inside.",
         "-",
         {}},
        {"crate with a price is sold",
         [this] { Select(23, 0, 2, 2); },
         S::CHEST_OPENED,
         "Wooden crate",
         "A crate of goods. Tap it to unpack it.",
         "Sell it for coins",
         {"sell:4"}},
        {"spawner ready",
         [this] { Select(14, 0, 2, 2); },
         S::SPAWNER_READY,
         "Clay oven Level 1",
         "Tap it for new items. Makes bakery. Merge two to make Brick oven.",
         "-",
         {}},
        {"recharging spawner: its countdown after the frame",
         [this] {
             board->freeSpawnerRechargeSpeedUpTokenCount = 0;
             RechargingSpawner();
         },
         S::SPAWNER_RECHARGING,
         "Clay oven Level 1",
         "Tap it for new items. Makes bakery. Merge two to make Brick oven. Recharging. Speed it up?",
         "4m 59s",
         {"gems:12", "ad:"}},
        {"recharging spawner with a free token: its countdown too",
         [this] {
             board->freeSpawnerRechargeSpeedUpTokenCount = 1;
             RechargingSpawner();
         },
         S::SPAWNER_RECHARGING,
         "Clay oven Level 1",
         "Tap it for new items. Makes bakery. Merge two to make Brick oven. Recharging. Speed it up?",
         "4m 59s",
         {"gems:Free"}},
        {"bubbled item: its time left, its price and a video",
         [this] { Select(1, 1, 2, 2, true); },
         S::ITEM_BASIC,
         "Sprout Level 2",
         "Merge two to make Potato. Pop the bubble before it bursts to keep the item!",
         "59s",
         {"gems:20", "ad:"}},
        {"bubble dearer than the video ceiling",
         [this] { Select(1, 2, 2, 2, true); },
         S::ITEM_BASIC,
         "Potato Level 3",
         "Merge two to make Carrot. Pop the bubble before it bursts to keep the item!",
         "59s",
         {"gems:30"}},
        {"hidden cell: no title",
         [this] { SelectOnCell(1, 0, SlotState::Hidden); },
         S::BLOCKED,
         "",
         "A secret item. Merge something next to it to reveal it.",
         "-",
         {}},
        {"immovable cell",
         [this] { SelectOnCell(1, 0, SlotState::Immovable); },
         S::BLOCKED,
         "Seed Level 1",
         "Merge two to make Sprout. It stays in place until you merge it.",
         "-",
         {}},
        {"immovable consumable: a tap does not collect it",
         [this] { SelectOnCell(9, 0, SlotState::Immovable); },
         S::BLOCKED,
         "Energy Level 1",
         "Merge two to make Battery. It stays in place until you merge it.",
         "-",
         {}},
        {"hidden consumable",
         [this] { SelectOnCell(9, 0, SlotState::Hidden); },
         S::BLOCKED,
         "",
         "A secret item. Merge something next to it to reveal it.",
         "-",
         {}},
    };
    // The rows share one board and one panel, so whatever a row changes has to be undone here
    // before the next setup runs. A new row that touches other state needs its reset added to this
    // block.
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The selection goes first, so the panel no longer shows an item when that item is taken
        // off the board.
        view->TrySelectItem(nullptr);
        for (std::int32_t y = 0; y < 9; ++y)
            for (std::int32_t x = 0; x < 7; ++x)
                if (!At(x, y).IsEmpty())
                    board->RemoveItemFromBoard(tolvanne::Vector2i{x, y}, tolvanne::ItemRemovalSource::Debug);
        // The hidden and immovable rows change the cell itself, and that state belongs to the cell
        // rather than to the item on it. Without this line a later item placed there would show as
        // blocked.
        for (auto& cell : board->grid) cell.SlotState = SlotState::Unlocked;
        board->unlockingChestsTimers.clear();
        board->freeChestSpeedUpTokenCount = board->freeSpawnerRechargeSpeedUpTokenCount = 0;
        c.setup();
        // Lets the frame-end countdown start. That is why a 300 s recharge is expected as "4m 59s"
        // and a one-minute bubble as "59s".
        Frames(1);
        EXPECT_EQ(panel->shownState, c.state);
        EXPECT_EQ(Title(), c.title);
        EXPECT_EQ(Description(), c.description);
        EXPECT_EQ(Action(), c.action);
        EXPECT_EQ(Buttons(), c.buttons);
        // The info button goes with the title: an empty panel and a hidden cell have neither. A
        // tree to open would give away what a hidden cell holds.
        EXPECT_EQ(panel->customButtonInfo->gameObject()->activeSelf(), !c.title.empty());
    }
}

// The price is the number of started steps times the step price. With 240 s and 6 gems, 240 s is
// one step and costs 6, 241 s starts a second and costs 12, and 3600 s is 15 steps and costs 90.
// Zero and negative times cost nothing.
TEST_F(InfoPanelTest, SpeedUpPriceStartsAStepEveryFourMinutesAndNeverGoesBelowZero) {
    const std::pair<float, std::int32_t> cases[] = {{0, 0},     {1, 6},     {240, 6}, {241, 12},
                                                    {3600, 90}, {-0.5f, 0}, {-500, 0}};
    for (const auto& [seconds, price] : cases)
        EXPECT_EQ(panel->CalculatePriceBasedOnTimeRemaining(seconds), price) << seconds;
    // Changing both settings shows that the price is computed from these fields and not from fixed
    // numbers. With one gem per 60 s, a hundredth of a second already costs 1 and 61 s cost 2.
    panel->diamondPriceUpdateTimeThresholdInSeconds = 60;
    panel->diamondPriceUpdateValue = 1;
    EXPECT_EQ(panel->CalculatePriceBasedOnTimeRemaining(0.01f), 1);
    EXPECT_EQ(panel->CalculatePriceBasedOnTimeRemaining(61), 2);
}

TEST_F(InfoPanelTest, CountdownFollowsTheTimerAndStopsOnTheNextRebuild) {
    UnlockingChest();
    ASSERT_TRUE(panel->timerRoutine.running());
    // The line moves once more than a second has passed since it last moved: at most two
    // seconds behind the timer.
    const auto behind = [this] {
        // Tries the time left now, then one and two seconds more, and returns the first lag whose
        // formatted text equals the line shown. With 290.4 s left, a line written at 291.4 s gives
        // 1. The result -1 means the line runs ahead or lags by more than two seconds, and the
        // ASSERT_GE below turns it into a failure.
        const float left = board->GetChestUnlockRemainingTime(At(3, 3));
        for (int late = 0; late <= 2; ++late) {
            std::string text;
            tolvanne::TimeFormatter::AppendFormattedTime(left + static_cast<float>(late), text);
            if (Action() == text) return late;
        }
        return -1;
    };
    // Of the 300 s, 297.5 remain. Fractions are dropped, so the line reads 4m 57s and not 4m 58s.
    Seconds(2.5);
    EXPECT_EQ(Action(), "4m 57s");
    for (int step = 0; step < 60; ++step) {
        Seconds(1);
        ASSERT_GE(behind(), 0) << Action();
    }
    // By now 62.5 s have passed and about 237.5 s are left. That is below 240 s, so the price has
    // fallen from 12 to 6 without a new selection: the running countdown updates the gem button
    // along with the line.
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"gems:6", "ad:"}));
    Select(1, 0, 0, 0);
    EXPECT_FALSE(panel->timerRoutine.running());
    EXPECT_EQ(Action(), "Sell it for coins");
    // A rebuild before the frame ends leaves no countdown of the spawner it left.
    board->freeSpawnerRechargeSpeedUpTokenCount = 0;
    // The tap makes a countdown due at the end of this frame, but the plain item is selected
    // before the frame runs. If the pending start survived that selection, it would overwrite the
    // sell line with the spawner's time.
    Select(14, 0, 5, 5);
    ASSERT_TRUE(board->TryPerformEntityAction(At(5, 5)));
    view->TrySelectItem(ItemOn(0, 0));
    Frames(1);
    EXPECT_FALSE(panel->timerRoutine.running());
    EXPECT_EQ(Action(), "Sell it for coins");
}

// Puts the three kinds of video offer side by side in one row: an unlocking chest at x 1, a
// recharging spawner at x 3 and a bubble at x 5. Each case starts with every rule met, breaks at
// most one group of rules, and then selects the items in turn to see whether the video button
// appears.
TEST_F(InfoPanelTest, AdButtonsFollowTheRules) {
    struct Case {
        const char* name;
        std::function<void()> condition;
        // Whether the video button is expected for the chest, the spawner and the bubble, in that
        // order.
        bool chest, spawner, bubble;
    };
    const std::vector<Case> cases = {
        {"every rule holds", [] {}, true, true, true},
        {"the tutorial blocks ads", [this] { panel->adOptionsBlocked = true; }, false, false, false},
        {"998 videos watched", [this] { panel->adsWatchedCounter = 998; }, true, true, true},
        {"999 videos watched", [this] { panel->adsWatchedCounter = 999; }, false, false, false},
        {"no video", [this] { provider->rewardedAvailable = false; }, false, false, false},
        {"quests only at the minimum", [] { tolvanne::MetaMapController::SetTotalCompletedQuests(2); }, false,
         false, false},
        {"free tokens take the speed-up videos' place",
         [this] {
             // Both speed-ups have a token of their own, so both are set. A bubble has no token,
             // and its video stays.
             board->freeChestSpeedUpTokenCount = 1;
             board->freeSpawnerRechargeSpeedUpTokenCount = 1;
         },
         false, false, true},
        {"the chest placement's cap is spent",
         [] {
             // The caps are copied, changed for one placement and written back, so the limits of
             // the others stay as they were and the spawner and the bubble keep their videos.
             auto caps = tolvanne::AdsController::GetRewardedAdSpotCaps();
             caps["chestUnlock"] = 0;
             tolvanne::AdsController::SetRewardedAdSpotCaps(caps);
         },
         false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These lines restore what the conditions change. The quest count is set to 5 because the
        // count of 2 used above still blocks the videos, and the reset of the caps undoes the
        // emptied chest placement.
        panel->adOptionsBlocked = false;
        panel->adsWatchedCounter = 0;
        provider->rewardedAvailable = true;
        tolvanne::MetaMapController::SetTotalCompletedQuests(5);
        tolvanne::AdsController::ResetRewardedCaps();
        board->freeChestSpeedUpTokenCount = board->freeSpawnerRechargeSpeedUpTokenCount = 0;
        view->TrySelectItem(nullptr);
        for (std::int32_t x : {1, 3, 5})
            if (!At(x, 1).IsEmpty()) board->RemoveItemFromBoard(x + 7, tolvanne::ItemRemovalSource::Debug);
        Place(13, 0, 1, 1);
        board->unlockingChestsTimers.clear();
        board->StartChestUnlock(At(1, 1));
        Place(14, 0, 3, 1);
        ASSERT_TRUE(board->TryPerformEntityAction(At(3, 1)));
        Place(1, 0, 5, 1, true);
        // The rule is broken after the items stand on the board but before any of them is
        // selected. The button is decided while the panel is built, so the selections below have
        // to come after this call.
        c.condition();
        // Selecting is part of the check: it rebuilds the panel for that item under the condition
        // just set.
        const auto adShownFor = [this](std::int32_t x) {
            view->TrySelectItem(ItemOn(x, 1));
            return panel->forAdButton->gameObject()->activeSelf();
        };
        EXPECT_EQ(adShownFor(1), c.chest);
        EXPECT_EQ(adShownFor(3), c.spawner);
        EXPECT_EQ(adShownFor(5), c.bubble);
        // A spawner's empty tap spawned beside it: clear those cells for the next case.
        for (auto& cell : board->grid)
            if (!cell.IsEmpty() && cell.Entity.TreeID == 1 && !(cell.x == 5 && cell.y == 1))
                board->RemoveItemFromBoard(cell.Coordinates(), tolvanne::ItemRemovalSource::Debug);
    }
}

TEST_F(InfoPanelTest, SellThenUndoFromThePanel) {
    Select(1, 1, 2, 2);
    const std::int64_t coins = Coins();
    Click(panel->sellButton.get());
    EXPECT_TRUE(At(2, 2).IsEmpty());
    EXPECT_EQ(Coins(), coins + 4);
    EXPECT_EQ(Played(sellClip).size(), 1u);
    EXPECT_EQ(Buttons(), std::vector<std::string>{"undo:"});
    EXPECT_EQ(Description(), "Sold! Changed your mind?");
    EXPECT_EQ(Action(), "Undo the sale");
    // Hides the selection mark by hand, so that the alpha of 1 checked after the undo can come
    // from nothing but the undo itself.
    view->itemSelectionView->setAlpha(0);
    Click(panel->undoButton.get());
    EXPECT_EQ(At(2, 2).Entity.TreeID, 1);
    EXPECT_EQ(At(2, 2).Entity.NodeID, 1);
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(view->itemSelectionView->alpha(), 1);
    EXPECT_EQ(Title(), "Sprout Level 2");
    EXPECT_EQ(Buttons(), std::vector<std::string>{"sell:4"});

    // A spawner that is not a chest never goes from the panel; a chest does.
    Select(14, 0, 4, 4);
    // Called directly because the panel offers no sell button for a spawner. The refusal therefore
    // has to sit in the method and not just in the hidden button.
    panel->TryToSellItem();
    EXPECT_EQ(At(4, 4).Entity.TreeID, 14);
    Select(23, 0, 5, 5);
    Click(panel->sellButton.get());
    EXPECT_TRUE(At(5, 5).IsEmpty());
}

TEST_F(InfoPanelTest, ChestSpeedUpsPayGemsOrATokenAndOpenTheShopWhenShort) {
    // The two listeners are counted apart: a chest opened for gems raises both, and one opened
    // with a token raises the forced one again, while starting a timed unlock does not.
    int spedUp = 0, forced = 0;
    panel->AddOnSpedUpForDiamonds([&] { ++spedUp; });
    panel->AddOnForceUnlocked([&] { ++forced; });
    boardtest::AnalyticsWatch watch(e, analyticsConfig);
    board->freeChestSpeedUpTokenCount = 0;

    // Too few gems: the shop's gem section, nothing else.
    SetGems(5);
    UnlockingChest();
    Click(panel->forDiamondsButton.get());
    EXPECT_EQ(tolvanne::IAPShopProxy::LastOpenedSection().value_or(-1), 1);
    EXPECT_TRUE(At(3, 3).Entity.IsUnlocking);
    EXPECT_EQ(Gems(), 5);

    SetGems(25);
    Click(panel->forDiamondsButton.get());
    EXPECT_EQ(Gems(), 13);
    EXPECT_FALSE(At(3, 3).Entity.IsLocked);
    EXPECT_EQ(panel->shownState, State::CHEST_OPENED);
    EXPECT_EQ(Played(gemClip).size(), 1u);
    EXPECT_EQ(spedUp, 1);
    EXPECT_EQ(forced, 1);
    EXPECT_EQ(Events(watch, {"currency_spent"}),
              std::vector<std::string>{"currency_spent currency_name=gem amount=12 source=speen_up_chest"});

    // A locked chest with a free token (no timer: price 0) takes the token and no gems.
    board->freeChestSpeedUpTokenCount = 1;
    Select(13, 1, 4, 4);
    Click(panel->unlockButton.get());
    EXPECT_EQ(board->freeChestSpeedUpTokenCount, 0);
    EXPECT_EQ(Gems(), 13);
    EXPECT_FALSE(At(4, 4).Entity.IsLocked);
    EXPECT_EQ(forced, 2);

    // Without a token the unlock button starts the timed unlock.
    Select(13, 2, 5, 5);
    Click(panel->unlockButton.get());
    EXPECT_TRUE(At(5, 5).Entity.IsUnlocking);
    EXPECT_EQ(panel->shownState, State::CHEST_UNLOCKING);
    EXPECT_EQ(forced, 2);
}

TEST_F(InfoPanelTest, ATimerRestartedBelowZeroCostsNothingAndAddsNoGems) {
    UnlockingChest();
    // Replaces the running timer with one that is already 500 s past its end. The panel must treat
    // this as 0 s left and a price of 0; a negative price taken from the balance would raise it.
    // The click still has to open the chest, with the 25 gems untouched.
    board->StartUnlockChestTimer(At(3, 3).Entity.ID, -500);
    ASSERT_LT(board->GetChestUnlockRemainingTime(At(3, 3)), 0);
    EXPECT_EQ(panel->GetItemTimer(At(3, 3), State::CHEST_UNLOCKING), 0);
    SetGems(25);
    Click(panel->forDiamondsButton.get());
    EXPECT_EQ(Gems(), 25);
    EXPECT_FALSE(At(3, 3).Entity.IsLocked);
}

TEST_F(InfoPanelTest, SpawnerSpeedUpsPayGemsOrATokenWithoutSound) {
    boardtest::AnalyticsWatch watch(e, analyticsConfig);
    board->freeSpawnerRechargeSpeedUpTokenCount = 0;
    RechargingSpawner();
    SetGems(3);
    Click(panel->forDiamondsButton.get());
    EXPECT_EQ(tolvanne::IAPShopProxy::LastOpenedSection().value_or(-1), 1);
    EXPECT_TRUE(At(3, 3).Entity.IsRecharging);

    SetGems(25);
    Click(panel->forDiamondsButton.get());
    EXPECT_EQ(Gems(), 13);
    EXPECT_FALSE(At(3, 3).Entity.IsRecharging);
    // Skipping the recharge also refills the spawner. The further tap below relies on this one
    // charge to start a second recharge.
    EXPECT_EQ(At(3, 3).Entity.AvailableItemsToSpawn, 1);
    EXPECT_EQ(Played(gemClip).size(), 1u);
    EXPECT_EQ(Events(watch, {"currency_spent"}),
              std::vector<std::string>{"currency_spent currency_name=gem amount=12 source=speed_up_spawner"});

    board->freeSpawnerRechargeSpeedUpTokenCount = 1;
    ASSERT_TRUE(board->TryPerformEntityAction(At(3, 3)));
    // The spawner stayed selected through the tap, so one frame is enough for the panel to show
    // the token offer without a new selection.
    Frames(1);
    ASSERT_EQ(Buttons(), std::vector<std::string>{"gems:Free"});
    Click(panel->forDiamondsButton.get());
    EXPECT_FALSE(At(3, 3).Entity.IsRecharging);
    EXPECT_EQ(board->freeSpawnerRechargeSpeedUpTokenCount, 0);
    EXPECT_EQ(Gems(), 13);
    // The count is still the one from the gem purchase, so the token path played no gem sound.
    EXPECT_EQ(Played(gemClip).size(), 1u);
}

TEST_F(InfoPanelTest, ASpeedUpVideoPaysItsOwnOfferOnceAndCountsOnce) {
    int forced = 0;
    panel->AddOnForceUnlocked([&] { ++forced; });
    boardtest::AnalyticsWatch watch(e, analyticsConfig);
    board->freeChestSpeedUpTokenCount = 0;
    // An offer of another feature whose video was closed without reward left its handler behind.
    int leftover = 0;
    // Handlers are kept on the ads proxy that the features share. If the panel just added its own,
    // the reward would also run this one and pay for an offer nobody accepted; leftover staying 0
    // shows that old handlers are dropped when the panel makes its offer.
    adsProxy->AddOnRewardedVideoAdRewardedListener(std::function<void()>([&] { ++leftover; }));

    UnlockingChest();
    Click(panel->forAdButton.get());
    EXPECT_EQ(provider->rewardedRequests, std::vector<std::string>{"chestUnlock"});
    provider->rewarded.Invoke();
    EXPECT_EQ(leftover, 0);
    EXPECT_FALSE(At(3, 3).Entity.IsLocked);
    EXPECT_EQ(panel->adsWatchedCounter, 1);
    EXPECT_EQ(forced, 1);
    EXPECT_EQ(Events(watch, {"ad"}),
              std::vector<std::string>{"ad ad_type=rewarded ad_source=RV_SpeedUpChest ad_fail=false"});
    // Another feature's later video pays nothing here and is not counted.
    provider->rewarded.Invoke();
    EXPECT_EQ(panel->adsWatchedCounter, 1);
    EXPECT_EQ(forced, 1);

    board->freeSpawnerRechargeSpeedUpTokenCount = 0;
    // A second offer at another cell uses a different placement, "itemInfoSpeedUp" instead of
    // "chestUnlock". Its reward is signalled twice, yet the counter goes from 1 to 2 and not to 3,
    // so the handler is gone after its first run.
    RechargingSpawner(5, 5);
    Click(panel->forAdButton.get());
    EXPECT_EQ(provider->rewardedRequests.back(), "itemInfoSpeedUp");
    provider->rewarded.Invoke();
    provider->rewarded.Invoke();
    EXPECT_FALSE(At(5, 5).Entity.IsRecharging);
    EXPECT_EQ(panel->adsWatchedCounter, 2);
}

TEST_F(InfoPanelTest, BubblePopForGemsPaysReportsAndRebuilds) {
    boardtest::AnalyticsWatch watch(e, analyticsConfig);
    SetGems(5);
    Select(1, 0, 2, 2, true);
    Click(panel->forDiamondsButton.get());
    EXPECT_EQ(tolvanne::IAPShopProxy::LastOpenedSection().value_or(-1), 1);
    EXPECT_TRUE(At(2, 2).Entity.IsInBubble);

    SetGems(25);
    // Cleared after the failed attempt and after the balance was set, so the list below holds just
    // what the successful purchase reports. The pop costs 10 gems and leaves 15 of 25.
    watch.Clear();
    Click(panel->forDiamondsButton.get());
    EXPECT_FALSE(At(2, 2).Entity.IsInBubble);
    EXPECT_EQ(Gems(), 15);
    EXPECT_EQ(Played(gemClip).size(), 1u);
    EXPECT_EQ(Buttons(), std::vector<std::string>{"sell:3"});
    EXPECT_EQ(Events(watch, {"bubble_unlock", "currency_balance", "currency_spent", "gameplay_bubble_removal",
                             "economy_hub"}),
              (std::vector<std::string>{
                  "bubble_unlock slot_id=1:0 currency_type=gem value=10",
                  "currency_balance currency_name=gem currency_type=gem vector=out "
                  "source=gameplay_bubble_pop value=1",
                  "currency_spent currency_name=gem amount=10 source=gameplay_bubble_pop_1:0",
                  "gameplay_bubble_removal item_id=1_0 currency_type=hard_currency quantity=10",
                  "economy_hub economy_item_name=gem economy_item_type=hard_currency economy_item_vector=out "
                  "economy_item_source=gameplay_bubble_pop",
              }));
    bool paid = false;
    // This payment goes to a separate analytics service, so the watch is not asked for it. The
    // recent records are searched as a whole because its place among them is not fixed here.
    for (const auto& record : engine::DTDAnalytics::Snapshot().recent)
        paid =
            paid || (record->report == "virtualCurrencyPayment" && record->name == "virtualCurrencyPayment");
    EXPECT_TRUE(paid);
}

TEST_F(InfoPanelTest, BubbleVideoPaysBeforeItsCloseAndAClosedVideoPaysNothing) {
    boardtest::AnalyticsWatch watch(e, analyticsConfig);
    Select(1, 0, 2, 2, true);
    EXPECT_EQ(Action(), "1m 00s");  // the configured time until the bubble's timer ticks
    Click(panel->forAdButton.get());
    // The bubble's countdown stands still while the video is open, so the item cannot burst before
    // the player gets the reward.
    EXPECT_TRUE(BubbleTimerPaused());
    EXPECT_EQ(provider->rewardedRequests, std::vector<std::string>{"bubblePop"});
    // Closed without a reward: the timers run again and the offer's payout is gone.
    provider->closed.Invoke();
    EXPECT_FALSE(BubbleTimerPaused());
    provider->rewarded.Invoke();
    EXPECT_TRUE(At(2, 2).Entity.IsInBubble);
    EXPECT_EQ(panel->adsWatchedCounter, 0);

    watch.Clear();
    Click(panel->forAdButton.get());
    // The reward comes before the close here, the reverse of the first round. The close that
    // follows must restart the timers without taking back the payout.
    provider->rewarded.Invoke();
    provider->closed.Invoke();
    EXPECT_FALSE(At(2, 2).Entity.IsInBubble);
    EXPECT_FALSE(BubbleTimerPaused());
    EXPECT_EQ(panel->adsWatchedCounter, 1);
    EXPECT_EQ(Events(watch, {"ad", "bubble_unlock", "gameplay_bubble_removal"}),
              (std::vector<std::string>{"ad ad_type=rewarded ad_source=RV_BoardBubble ad_fail=false",
                                        "bubble_unlock slot_id=1:0 currency_type=ad value=1",
                                        "gameplay_bubble_removal item_id=1_0 currency_type=ad quantity=1"}));
}

TEST_F(InfoPanelTest, BubbleVideoWithoutFillShowsTheFloatingTextAndReportsTheFailure) {
    boardtest::AnalyticsWatch watch(e, analyticsConfig);
    tolvanne::FloatingTextProxy::ClearForTesting();
    Select(1, 0, 2, 2, true);
    // The video disappears after the selection has already shown the button, so the click meets an
    // offer that can no longer be kept. If this line came before Select, the button would not be
    // shown at all.
    provider->rewardedAvailable = false;
    Click(panel->forAdButton.get());
    EXPECT_TRUE(provider->rewardedRequests.empty());
    ASSERT_EQ(tolvanne::FloatingTextProxy::LastTexts().size(), 1u);
    EXPECT_EQ(tolvanne::FloatingTextProxy::LastTexts().back().text,
              "No video to watch right now. Try again later!");
    EXPECT_EQ(Events(watch, {"ad"}),
              std::vector<std::string>{"ad ad_type=rewarded ad_source=RV_BoardBubble ad_fail=true"});
    // A reward arriving later must find no handler from the failed attempt, so the bubble stays
    // closed.
    provider->rewarded.Invoke();
    EXPECT_TRUE(At(2, 2).Entity.IsInBubble);
}

TEST_F(InfoPanelTest, AStartedBubbleVideoThatNeverClosesResumesTheTimersAfter100Seconds) {
    Select(1, 0, 2, 2, true);
    Click(panel->forAdButton.get());
    provider->started.Invoke();
    EXPECT_TRUE(BubbleTimerPaused());
    // The wait is longer than the minute the bubble has in all, so it survives because its timer
    // is paused. The two checks enclose the limit: paused at 99 s and running again at 100.5 s
    // after the start signal.
    Seconds(99);
    EXPECT_TRUE(BubbleTimerPaused());
    Seconds(1.5);
    EXPECT_FALSE(BubbleTimerPaused());
    // An ended video keeps them paused until the close; its payout handlers are gone.
    Click(panel->forAdButton.get());
    provider->ended.Invoke();
    EXPECT_TRUE(BubbleTimerPaused());
    provider->rewarded.Invoke();
    EXPECT_TRUE(At(2, 2).Entity.IsInBubble);
}

TEST_F(InfoPanelTest, InfoButtonOpensTheItemTreeBelowTheShop) {
    Select(1, 2, 2, 2);
    Click(panel->customButtonInfo.get());
    ASSERT_EQ(tolvanne::TreeViewPopupProxy::LastRequests().size(), 1u);
    // The request names the item by tree and level index, counted from 0, so (1, 2) is the item
    // the panel titles "Potato Level 3".
    EXPECT_EQ(tolvanne::TreeViewPopupProxy::LastRequests().back().item, (tolvanne::Vector2i{1, 2}));
    EXPECT_EQ(tolvanne::TreeViewPopupProxy::LastRequests().back().popupType,
              tolvanne::TreeViewController::PopupType::BelowShop);
    // A hidden cell: the button only hides.
    SelectOnCell(1, 0, SlotState::Hidden);
    // Called directly because a hidden cell shows no info button to click. The count of requests
    // staying at 1 proves that no tree was opened for the secret item.
    panel->OnItemInfoClicked();
    EXPECT_EQ(tolvanne::TreeViewPopupProxy::LastRequests().size(), 1u);
    EXPECT_FALSE(panel->customButtonInfo->gameObject()->activeSelf());
}

TEST_F(InfoPanelTest, TutorialProceduresAndTheForcedUnlockTrigger) {
    tolvanne::ITutorialClient::Procedures procedures;
    panel->GetTutorialProcedures(procedures);
    // The seven names are the ones called below, so an added procedure fails here until this test
    // covers it.
    ASSERT_EQ(procedures.size(), 7u);
    Select(1, 0, 2, 2, true);
    procedures.at("AdOptionBlock")();
    // The block on ads changes what the next build of the panel offers, so the selection is
    // refreshed before the buttons are read. The same pair of calls brings the video back.
    procedures.at("RefreshSelection")();
    EXPECT_EQ(Buttons(), std::vector<std::string>{"gems:10"});
    procedures.at("AdOptionUnlock")();
    procedures.at("RefreshSelection")();
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"gems:10", "ad:"}));
    procedures.at("BlockInfoPanel")();
    // Turning off raycasts stops taps on the whole panel, while the info button is blocked by
    // itself through its interactable flag.
    EXPECT_FALSE(panel->mainCanvasGroup->blocksRaycasts());
    procedures.at("UnBlockInfoPanel")();
    EXPECT_TRUE(panel->mainCanvasGroup->blocksRaycasts());
    procedures.at("BlockInfoButton")();
    EXPECT_FALSE(panel->customButtonInfo->interactable());
    procedures.at("UnBlockInfoButton")();
    EXPECT_TRUE(panel->customButtonInfo->interactable());

    tolvanne::ITutorialTrigger::Procedures add, remove;
    panel->GetEventRegistrationProcedures(add);
    panel->GetEventDeregistrationProcedures(remove);
    int heard = 0;
    // The same shared pointer is passed to the registration and to the removal, so the removal can
    // find the listener by it; std::function objects cannot be compared with each other.
    const auto listener = std::make_shared<const std::function<void()>>([&] { ++heard; });
    // Two tokens, one for each chest below. Both unlocks are then immediate, so the second differs
    // from the first just by the listener having been removed.
    board->freeChestSpeedUpTokenCount = 2;
    Select(13, 0, 4, 4);
    // Blanks the text so that the description read after the registration must have been written
    // by the registration itself.
    panel->itemDescription->setText("");
    add.at("OnFirstTimedChestSpawn")(listener);
    EXPECT_EQ(Description(), "Locked. Open it to see what is inside.");  // rebuilt for the selection
    Click(panel->unlockButton.get());
    EXPECT_EQ(heard, 1);
    remove.at("OnFirstTimedChestSpawn")(listener);
    Select(13, 0, 5, 5);
    Click(panel->unlockButton.get());
    EXPECT_FALSE(At(5, 5).Entity.IsLocked);
    EXPECT_EQ(heard, 1);
}

// What the panel shows for the item selected follows a change of language at once and then reads
// as a fresh selection in the new language; a sale waiting for its undo keeps its undo button.
TEST_F(InfoPanelTest, AChangeOfLanguageWritesThePanelAgainForTheItemShown) {
    using tolvanne::LocalizationController;
    // Situations whose texts must follow the language. The list covers panels with and without a
    // title, and one with a running countdown in its action line.
    struct Case {
        const char* name;
        std::function<void()> setup;
    } cases[] = {
        {"nothing selected", [] {}},
        {"plain item", [this] { Select(1, 1, 2, 2); }},
        {"consumable", [this] { Select(9, 0, 2, 2); }},
        {"locked chest", [this] { Select(13, 0, 2, 2); }},
        {"ready spawner", [this] { Select(14, 0, 2, 2); }},
        {"recharging spawner", [this] { RechargingSpawner(2, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ended in Japanese, so each one has to return to English before its
        // reference texts are read.
        ASSERT_TRUE(LocalizationController::TrySetLanguage("English"));
        view->TrySelectItem(nullptr);
        for (std::int32_t y = 0; y < 9; ++y) {
            for (std::int32_t x = 0; x < 7; ++x) {
                if (!At(x, y).IsEmpty())
                    board->RemoveItemFromBoard(tolvanne::Vector2i{x, y}, tolvanne::ItemRemovalSource::Debug);
            }
        }
        c.setup();
        Frames(1);
        const std::string englishTitle = Title(), englishDescription = Description();
        ASSERT_TRUE(LocalizationController::TrySetLanguage("Japanese"));
        // With nothing selected the title is empty in both languages, so a comparison would fail
        // without meaning anything. The description is never empty here and is compared in every
        // case.
        if (!englishTitle.empty()) {
            EXPECT_NE(Title(), englishTitle);
        }
        EXPECT_NE(Description(), englishDescription);
        Frames(1);  // a countdown starts at the frame's end, as after any selection
        // Records what the language change alone produced. Reselecting the item then gives the
        // panel as it is normally built, and the two must agree in texts and buttons.
        const std::vector<std::string> shown = {Title(), Description(), Action()};
        const std::vector<std::string> buttons = Buttons();
        tolvanne::BoardItemView* item = panel->currentlySelectedItem.get();
        // Deselecting first makes the next line a real change of selection. In the first case item
        // is null, and both calls leave the panel empty.
        view->TrySelectItem(nullptr);
        view->TrySelectItem(item);
        Frames(1);
        EXPECT_EQ(shown, (std::vector<std::string>{Title(), Description(), Action()}));
        EXPECT_EQ(buttons, Buttons());
    }

    ASSERT_TRUE(LocalizationController::TrySetLanguage("English"));
    // After a sale there is no item left to rebuild from, so the panel has to keep the undo offer
    // through the language change instead of falling back to the empty text.
    Select(1, 1, 3, 3);
    Click(panel->sellButton.get());
    ASSERT_TRUE(LocalizationController::TrySetLanguage("Japanese"));
    std::string sold, undo;
    ASSERT_TRUE(LocalizationController::TryGetTranslation("UI/ITEM_INFO_SELL_UNDO", sold));
    ASSERT_TRUE(LocalizationController::TryGetTranslation("UI/ITEM_INFO_UNDO", undo));
    EXPECT_EQ(Description(), sold);
    EXPECT_EQ(Action(), undo);
    EXPECT_EQ(Buttons(), std::vector<std::string>{"undo:"});
    // The language is set through a static call, so it is put back for whatever runs next.
    EXPECT_TRUE(LocalizationController::TrySetLanguage("English"));
}

TEST_F(InfoPanelTest, TheBoardsFreeUnlockRequestOpensOnlyASelectedChest) {
    board->freeChestSpeedUpTokenCount = 1;
    Select(1, 0, 2, 2);
    // The board's request is raised while a plain item is selected. The token must stay, because
    // there is no chest in the panel to spend it on.
    board->onChestUnlockRequested.Invoke();
    EXPECT_EQ(board->freeChestSpeedUpTokenCount, 1);
    Select(13, 0, 4, 4);
    board->UnlockChestRequest(At(4, 4));
    EXPECT_EQ(board->freeChestSpeedUpTokenCount, 0);
    EXPECT_FALSE(At(4, 4).Entity.IsLocked);
}

}  // namespace
}  // namespace boardviewtest
