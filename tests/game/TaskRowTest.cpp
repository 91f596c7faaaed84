// The orders row over the board: cards per order slot, sorting by completeness, the collect and its
// completion, the next-map card, item taps, flash-sale badges, the tutorial's hooks and the local
// record of portraits with its older form.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/diag/Debug.h"
#include "game/TaskRowFixture.h"
#include "shell/feedback/TreeViewPopupProxy.h"
#include "shell/orders/FakeTaskItemView.h"

namespace {

using rowtest::Batch;
using rowtest::Order;
using tolvanne::TaskView;
using tolvanne::Vector2i;
using Ids = std::vector<std::int32_t>;

class TaskRowTest : public rowtest::TaskRowFixture {};

// Three orders, the middle one collected: the first card stays, a new card comes in at the second
// place for the order that moved up, and the third card is bound to the batch's next order. While
// the collect runs, the collected order's place stays empty.
TEST_F(TaskRowTest, MiddleCollectRefillsPositions) {
    MakeRow({Batch(3, {Order({{1, 0}}), Order({{1, 1}}), Order({{1, 2}}), Order({{2, 0}})})});
    const Ids before{SlotID(0), SlotID(1), SlotID(2)};
    ASSERT_EQ(CardIds(), before);
    TaskView* first = Card(0);
    TaskView* third = Card(2);
    Put(1, 1, 3, 3);
    ASSERT_TRUE(Card(1)->IsCompleted());

    Card(1)->OnCollectClicked();
    EXPECT_EQ(CardIds(), (Ids{before[0], 0, before[2]}));
    Frames(5);
    EXPECT_EQ(CardIds(), (Ids{before[0], 0, before[2]}));  // paid: no new card for it
    ASSERT_GE(FramesUntilCollectsEnd(), 0);

    const Ids after{SlotID(0), SlotID(1), SlotID(2)};
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[2]);
    EXPECT_EQ(CardIds(), after);
    EXPECT_EQ(Card(0), first);
    EXPECT_NE(Card(1), third);
    EXPECT_EQ(Card(2), third);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(Card(i)->gameObject()->activeSelf()) << i;
}

// Cards are drawn by completion rate, highest first; equal rates keep slot order, and an order
// without wanted items (ready at once) goes last.
TEST_F(TaskRowTest, SortsByCompletionWithSlotOrderOnTiesAndItemlessLast) {
    MakeRow({Batch(4, {Order({}), Order({{1, 0}, {2, 0}}), Order({{1, 1}}), Order({{2, 1}})})});
    const Ids ids{SlotID(0), SlotID(1), SlotID(2), SlotID(3)};
    EXPECT_EQ(DrawnOrder(), (Ids{ids[1], ids[2], ids[3], ids[0]}));
    Put(1, 0, 0, 4);  // half of the second order
    EXPECT_EQ(DrawnOrder(), (Ids{ids[1], ids[2], ids[3], ids[0]}));
    Put(2, 1, 1, 4);  // the fourth order complete
    EXPECT_EQ(DrawnOrder(), (Ids{ids[3], ids[1], ids[2], ids[0]}));
    Put(1, 1, 2, 4);  // the third complete too: ties keep slot order
    EXPECT_EQ(DrawnOrder(), (Ids{ids[2], ids[3], ids[1], ids[0]}));
    // The fixed children stay in front of the cards.
    for (const auto& view : row->taskViews())
        EXPECT_GE(view->transform()->GetSiblingIndex(), tolvanne::TaskRowBuild::kFixedChildren);
}

// A card turning ready moves to the first card place and scrolls the row back to its start; while
// a collect runs the other cards are not sorted again.
TEST_F(TaskRowTest, ReadyCardGoesFirstAndCollectsFreezeTheOrder) {
    MakeRow({Batch(3, {Order({{1, 0}}), Order({{1, 1}}), Order({{1, 2}, {2, 0}})})});
    const Ids ids{SlotID(0), SlotID(1), SlotID(2)};
    int readyEvents = 0;
    row->onTaskStateChangedToCompleted.Add([&] { ++readyEvents; });
    Put(1, 1, 3, 3);
    EXPECT_EQ(readyEvents, 1);
    EXPECT_EQ(DrawnOrder(), (Ids{ids[1], ids[0], ids[2]}));
    EXPECT_TRUE(row->scrolling());

    Card(1)->OnCollectClicked();
    Put(1, 2, 4, 4);  // half of the third order: it would now come before the first
    EXPECT_EQ(DrawnOrder(), (Ids{ids[0], ids[2]}));
    ASSERT_GE(FramesUntilCollectsEnd(), 0);
    EXPECT_EQ(DrawnOrder().front(), ids[2]);
}

// A fourth order of a map beyond the furthest one is greyed and ends the row: the fifth gets no
// card until the row is built again after the map is reached.
TEST_F(TaskRowTest, NextMapCardEndsTheRowUntilRebuilt) {
    MakeRow({Batch(
        5, {Order({{1, 0}}), Order({{1, 1}}), Order({{1, 2}}), Order({{2, 0}}, 10, 1), Order({{2, 1}})})});
    ASSERT_EQ(row->taskViews().size(), 4u);
    EXPECT_TRUE(Card(3)->IsTaskFromNextMap());
    EXPECT_TRUE(row->taskFromNextMapPresent());
    Put(2, 0, 0, 4);
    EXPECT_FALSE(Card(3)->IsCompleted());  // never ready
    Put(2, 1, 1, 4);
    EXPECT_EQ(row->taskViews().size(), 4u);

    mapView->currentFurthestMap = 1;
    row->RefreshTasks();
    Frames(1);
    ASSERT_EQ(row->taskViews().size(), 5u);
    EXPECT_FALSE(Card(3)->IsTaskFromNextMap());
    EXPECT_EQ(Card(4)->id(), SlotID(4));
}

// An order wanting one item twice: both board items are reserved and taken at once, and both fly
// into the card's first slot for that item.
TEST_F(TaskRowTest, TwinItemsFlyToTheSameSlot) {
    MakeRow({Batch(1, {Order({{1, 0}, {1, 0}}, 30)})});
    Put(1, 0, 0, 4);
    Put(1, 0, 6, 8);
    TaskView* card = Card(0);
    ASSERT_TRUE(card->IsCompleted());
    const engine::Vector3 slot = card->GetRequiredItemsPosition(1, 0)->position();
    const engine::Vector3 second = card->GetRequiredItemsPositions()[1]->position();
    const long long coins = tolvanne::EconomyController::GetCurrencyAmount(tolvanne::CurrencyType::Coins);

    card->OnCollectClicked();
    EXPECT_EQ(At(0, 4).Entity.ID, 0);
    EXPECT_EQ(At(6, 8).Entity.ID, 0);
    EXPECT_EQ(tolvanne::EconomyController::GetCurrencyAmount(tolvanne::CurrencyType::Coins), coins + 30);
    std::map<const void*, engine::Vector3> last;
    for (int n = 0; n < 600 && !row->taskViewsInCompletionAnimation().empty(); ++n) {
        for (const auto& fake : row->taskItemsAnimationController->fakeTaskItems())
            if (fake && !fake->IsAvailable()) last[fake.get()] = fake->transform()->position();
        Frames(1);
    }
    ASSERT_EQ(last.size(), 2u);
    for (const auto& [fake, at] : last) {
        EXPECT_LT(std::hypot(at.x - slot.x, at.y - slot.y), 20.0f);
        EXPECT_GT(std::hypot(at.x - second.x, at.y - second.y), std::hypot(at.x - slot.x, at.y - slot.y));
    }
}

// The collect: events in order, payment, the board items gone at once, saves requested, and the
// "task_completed" custom event; the hide ends the collect and the slot moves on.
TEST_F(TaskRowTest, CollectPaysRemovesItemsAndFinishesAfterTheHide) {
    analyticsConfig->configData.task_completed = true;
    MakeRow({Batch(1, {Order({{1, 1}}, 25), Order({{2, 2}})})});
    Put(1, 1, 2, 2);
    std::vector<std::string> events;
    row->onTaskCollectClicked.Add([&] { events.emplace_back("collect"); });
    const engine::Transform* coinIcon = nullptr;
    row->onTaskCompleted.Add([&](const engine::Transform* icon) {
        events.emplace_back("completed");
        coinIcon = icon;
    });
    const std::int32_t first = SlotID(0);
    TaskView* card = Card(0);
    ClearSaveRequests();

    card->OnCollectClicked();
    EXPECT_EQ(events, (std::vector<std::string>{"collect", "completed"}));
    EXPECT_EQ(coinIcon, card->CoinPosition());
    EXPECT_EQ(At(2, 2).Entity.ID, 0);
    EXPECT_TRUE(CloudSaveRequested());
    EXPECT_TRUE(LocalSaveRequested());
    EXPECT_TRUE(orders->activeTasks()[0].isCurrencyCollected);
    EXPECT_TRUE(card->IsCompletionAnimationPlaying());
    EXPECT_EQ(row->adsCounter(), 0);

    const int frames = FramesUntilCollectsEnd();
    ASSERT_GT(frames, 0);
    EXPECT_NE(SlotID(0), first);
    EXPECT_EQ(Card(0)->id(), SlotID(0));
    EXPECT_FALSE(card->IsCompletionAnimationPlaying());
    EXPECT_EQ(row->adsCounter(), 1);  // no interstitial ready: the collect counts
}

// Mended: an order without wanted items flies nothing, yet its card hides after the usual delay and
// the collect finishes.
TEST_F(TaskRowTest, ItemlessOrderCollectFinishesAfterTheDelay) {
    MakeRow({Batch(2, {Order({}, 5), Order({{1, 0}})})});
    const std::int32_t itemless = SlotID(0);
    TaskView* card = nullptr;
    for (const auto& view : row->taskViews())
        if (view->id() == itemless) card = view.get();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->IsCompleted());
    const int frames = CollectAndFinish(card);
    // The 0.33 s wait and the 0.33 s shrink at 60 frames a second.
    EXPECT_GE(frames, 38);
    EXPECT_LT(frames, 60);
    EXPECT_EQ(row->taskViews().size(), 1u);
    EXPECT_NE(SlotID(0), itemless);
    EXPECT_FALSE(card->gameObject()->activeSelf());
}

// Item taps open the item tree below the shop and raise the event, until "BlockItemButton"; the
// taps work again after "UnBlockItemButton".
TEST_F(TaskRowTest, BlockItemButtonStopsItemTaps) {
    tolvanne::TreeViewPopupProxy::ClearForTesting();
    MakeRow({Batch(1, {Order({{2, 3}})})});
    int opened = 0;
    row->onOpenItemInfo.Add([&] { ++opened; });
    tolvanne::ITutorialClient::Procedures procedures;
    row->GetTutorialProcedures(procedures);

    Card(0)->OpenTreePopup(0);
    ASSERT_EQ(tolvanne::TreeViewPopupProxy::LastRequests().size(), 1u);
    EXPECT_EQ(tolvanne::TreeViewPopupProxy::LastRequests().back().item, (Vector2i{2, 3}));
    EXPECT_EQ(tolvanne::TreeViewPopupProxy::LastRequests().back().popupType,
              tolvanne::TreeViewController::PopupType::BelowShop);
    procedures.at("BlockItemButton")();
    Card(0)->OpenTreePopup(0);
    EXPECT_EQ(tolvanne::TreeViewPopupProxy::LastRequests().size(), 1u);
    EXPECT_EQ(opened, 1);
    procedures.at("UnBlockItemButton")();
    Card(0)->OpenTreePopup(0);
    EXPECT_EQ(tolvanne::TreeViewPopupProxy::LastRequests().size(), 2u);
    EXPECT_EQ(opened, 2);
    tolvanne::TreeViewPopupProxy::ClearForTesting();
}

// The row's tutorial names, and the procedures that drive the scroll view and its touch group.
TEST_F(TaskRowTest, TutorialProceduresAndTriggers) {
    MakeRow({Batch(1, {Order({{1, 0}})})});
    tolvanne::ITutorialClient::Procedures procedures;
    row->GetTutorialProcedures(procedures);
    std::vector<std::string> names;
    for (const auto& [name, run] : procedures) names.push_back(name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"BlockItemButton", "BlockTaskPanel", "DisableHorizontalScroll",
                                        "EnableHorizontalScroll", "SetTutorialTaskTarget",
                                        "SnapScrollViewToLeft", "SnapScrollViewToTask",
                                        "StopTaskTutorialUpdate", "UnBlockItemButton", "UnBlockTaskPanel"}));
    procedures.at("DisableHorizontalScroll")();
    EXPECT_FALSE(row->taskScrollRect->horizontal());
    procedures.at("EnableHorizontalScroll")();
    EXPECT_TRUE(row->taskScrollRect->horizontal());
    procedures.at("BlockTaskPanel")();
    EXPECT_FALSE(row->taskCanvas->blocksRaycasts());
    procedures.at("UnBlockTaskPanel")();
    EXPECT_TRUE(row->taskCanvas->blocksRaycasts());

    // The target follows the only card, and stops when told.
    procedures.at("SetTutorialTaskTarget")();
    Frames(1);
    EXPECT_TRUE(row->tutorialTargetRunning());
    const engine::Vector3 at = row->tutorialTaskTarget->position();
    const engine::Vector3 child = Card(0)->transform()->GetChild(0)->position();
    EXPECT_NEAR(at.x, child.x, 0.01f);
    EXPECT_NEAR(at.y, child.y, 0.01f);
    procedures.at("StopTaskTutorialUpdate")();
    EXPECT_FALSE(row->tutorialTargetRunning());

    // Triggers: each named event reaches the tutorial's listener until it is removed.
    tolvanne::ITutorialTrigger::Procedures subscribe, unsubscribe;
    row->GetEventRegistrationProcedures(subscribe);
    row->GetEventDeregistrationProcedures(unsubscribe);
    int heard = 0;
    const auto listener = std::make_shared<const std::function<void()>>([&] { ++heard; });
    for (const char* name : {"OnTaskStateChangedToCompleted", "OnTaskCollectClicked",
                             "OnTaskForFlashSaleReady", "OnOpenItemInfo"}) {
        ASSERT_TRUE(subscribe.count(name) && unsubscribe.count(name)) << name;
        subscribe.at(name)(listener);
    }
    row->onTaskStateChangedToCompleted.Invoke();
    row->onTaskCollectClicked.Invoke();
    row->onFlashSaleTutorialStart.Invoke();
    row->onOpenItemInfo.Invoke();
    EXPECT_EQ(heard, 4);
    for (const auto& [name, run] : unsubscribe) run(listener);
    row->onOpenItemInfo.Invoke();
    EXPECT_EQ(heard, 4);
}

// The flash sale's offer puts badges on the wanted items it sells that the board does not hold;
// an empty offer changes nothing.
TEST_F(TaskRowTest, FlashSaleBadgesFollowTheOffer) {
    MakeRow({Batch(2, {Order({{1, 0}, {2, 1}}), Order({{2, 2}})})});
    Put(1, 0, 0, 4);
    tolvanne::FlashSaleItemRuntimeData sold;
    sold.itemDefinition = {1, 0};
    tolvanne::FlashSaleItemRuntimeData other = sold;
    other.itemDefinition = {2, 1};
    tolvanne::FlashSaleProxy::SetOfferForTesting(true, {sold, other});
    EXPECT_EQ(row->flashSaleItems(), (std::vector<Vector2i>{{1, 0}, {2, 1}}));
    EXPECT_EQ(Card(0)->SaleBadgesShown(), 1);  // 1:0 is found: no badge
    EXPECT_EQ(Card(1)->SaleBadgesShown(), 0);
    tolvanne::FlashSaleProxy::SetOfferForTesting(true, {});
    EXPECT_EQ(row->flashSaleItems(), (std::vector<Vector2i>{{1, 0}, {2, 1}}));
}

// Each order keeps its portrait through board checks, refreshes and a restart.
TEST_F(TaskRowTest, PortraitsKeptAcrossRefreshesAndRestarts) {
    MakeRow({Batch(3, {Order({{1, 0}}), Order({{1, 1}}), Order({{1, 2}})})});
    std::map<std::int32_t, std::int32_t> portraits;
    for (const auto& view : row->taskViews()) portraits[view->id()] = view->characterIndex();
    ASSERT_EQ(portraits.size(), 3u);
    for (const auto& [id, character] : portraits) EXPECT_EQ(PortraitOf(id), character);
    Put(1, 0, 0, 4);
    Put(2, 0, 1, 4);
    row->RefreshTasks();
    for (const auto& view : row->taskViews()) EXPECT_EQ(view->characterIndex(), portraits[view->id()]);

    Restart();
    ASSERT_EQ(row->taskViews().size(), 3u);
    for (const auto& view : row->taskViews()) EXPECT_EQ(view->characterIndex(), portraits[view->id()]);
}

// Mended: a collected order's portrait leaves the record, which keeps its form.
TEST_F(TaskRowTest, CollectDropsThePortraitEntry) {
    MakeRow({Batch(2, {Order({{1, 0}}), Order({{1, 1}}), Order({{1, 2}})})});
    const std::int32_t collected = SlotID(0);
    Put(1, 0, 0, 4);
    ASSERT_GE(PortraitOf(collected), 0);
    ASSERT_GE(CollectAndFinish(Card(0)), 0);
    EXPECT_EQ(PortraitOf(collected), -1);
    std::string record;
    row->CaptureLocalState(record);
    const auto json = nlohmann::json::parse(record);
    EXPECT_EQ(json["isFlashSaleTutorialCompleted"], false);
    ASSERT_EQ(json["task"].size(), 2u);
    for (const auto& entry : json["task"]) {
        EXPECT_NE(entry["taskId"], collected);
        EXPECT_EQ(entry["characterId"], PortraitOf(entry["taskId"].get<std::int32_t>()));
    }
}

// Mended: a record in the older form gives each stored order a character the player's level
// allows (the table here has no index 6), with a warning.
TEST_F(TaskRowTest, OlderRecordFormFallsBackToAvailableCharacters) {
    MakeRow({Batch(2, {Order({{1, 0}}), Order({{1, 1}})})});
    std::string cloud;
    orders->CaptureCloudState(cloud);
    const Ids ids{SlotID(0), SlotID(1)};
    nlohmann::json old = {{"isFlashSaleTutorialCompleted", true},
                          {"taskCharacters", nlohmann::json::array()}};
    for (const std::int32_t id : ids)
        old["taskCharacters"].push_back({{"taskId", id},
                                         {"characterData",
                                          {{"characterSprite", "character_x"},
                                           {"isFemale", true},
                                           {"minimumRequiredLevel", 1},
                                           {"index", 6}}}});
    const std::string local = old.dump();
    engine::Object::Destroy(orders->gameObject());
    engine::Object::Destroy(screen->gameObject());
    Frames(1);
    log.clear();
    MakeRow(pool->taskPool, &local, &cloud);
    EXPECT_TRUE(log.contains("older form"));
    EXPECT_TRUE(row->isFlashSaleTutorialCompleted());
    for (const std::int32_t id : ids) {
        EXPECT_GE(PortraitOf(id), 0);
        EXPECT_LT(PortraitOf(id), 3);
    }
    for (const auto& view : row->taskViews()) EXPECT_EQ(view->characterIndex(), PortraitOf(view->id()));
}

// A record that reads in neither form (or names unknown characters, or an order twice) is reported
// and leaves no stored portraits; the row then picks new ones.
TEST_F(TaskRowTest, UnreadableRecordLeavesNoStoredPortraits) {
    MakeRow({Batch(1, {Order({{1, 0}})})});
    const std::string cases[] = {
        "not json",
        R"({"isFlashSaleTutorialCompleted":true})",
        R"({"task":[{"taskId":5,"characterId":99}]})",
        R"({"task":[{"taskId":5,"characterId":1},{"taskId":5,"characterId":2}]})",
        R"({"task":"none"})",
    };
    for (const std::string& text : cases) {
        row->RecreateLocalState(std::string(R"({"task":[{"taskId":77,"characterId":1}]})"));
        ASSERT_EQ(PortraitOf(77), 1);
        log.clear();
        row->RecreateLocalState(text);
        EXPECT_TRUE(log.contains("neither form")) << text;
        EXPECT_TRUE(row->taskCharacters().empty()) << text;
    }
    // An empty or missing text changes nothing.
    row->RecreateLocalState(std::string(R"({"task":[{"taskId":77,"characterId":2}]})"));
    row->RecreateLocalState(std::string());
    row->RecreateLocalState(std::nullopt);
    EXPECT_EQ(PortraitOf(77), 2);
}

// The developer tool skips orders from the last card towards the first, 0.2 s apart: their items
// are spawned and collected.
TEST_F(TaskRowTest, DeveloperToolCollectsFromTheEnd) {
    MakeRow(
        {Batch(3, {Order({{1, 0}}), Order({{2, 0}}), Order({{1, 1}}), Order({{2, 1}}), Order({{1, 2}})})});
    const Ids ids{SlotID(0), SlotID(1), SlotID(2)};
    row->CollectAllTaskWithoutItem(2);
    Frames(30);  // 0.3 s to spawn, then the collect
    ASSERT_FALSE(row->taskViewsInCompletionAnimation().empty());
    EXPECT_EQ(row->taskViewsInCompletionAnimation().front()->id(), ids[2]);
    ASSERT_GE(FramesUntilCollectsEnd(), 0);
    const Ids now{SlotID(0), SlotID(1), SlotID(2)};
    EXPECT_EQ(now[0], ids[0]);
    EXPECT_EQ(std::count(now.begin(), now.end(), ids[1]) + std::count(now.begin(), now.end(), ids[2]), 0);
}

}  // namespace
