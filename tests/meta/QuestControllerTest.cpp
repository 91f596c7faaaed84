// The building quests over a hand-made map: offsets, set-up and its failures, batches and the
// pending creations, shows, hides, modes, coin refreshes, taps, paying and its failures, redesign
// bubbles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "MetaMapFixture.h"
#include "board/economy/EconomyController.h"
#include "board/economy/EconomyProxy.h"
#include "engine/analytics/DTDAnalytics.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "events/LeaderboardBadgeView.h"
#include "events/LuckyWheelProxy.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/ui/WarningIndicator.h"
#include "meta/BuildingCustomizationConfig.h"
#include "meta/MetaMapUIController.h"
#include "meta/QuestController.h"
#include "meta/QuestProxy.h"
#include "meta/QuestView.h"
#include "meta/QuestWarningIndicator.h"
#include "shell/orders/TasksControllerProxy.h"
#include "shop/PiggyBankProxy.h"

namespace {

using tolvanne::CurrencyType;
using tolvanne::EconomyController;
using tolvanne::QuestBatch;
using tolvanne::QuestController;
using tolvanne::QuestView;
using tolvanne::TasksControllerProxy;
using tolvanne::Vector2i;

// One frame of test time in seconds. Run steps in these, so 0.6 s is 12 frames, enough to pass the
// 0.5 s quest delay set in Quests.
constexpr double kDt = 0.05;

QuestBatch Batch(int chains, std::vector<int> buildings) {
    QuestBatch b;
    b.maxChainsShownAtOnce = chains;
    b.buildingIndexes = std::move(buildings);
    return b;
}

// Tests first build a map with MakeMap or Fresh, then call Quests, which hands the settings and
// model made there to a new controller. Nothing shows until SpawnQuestBatch is called and Run has
// carried time past the creation delay.
class QuestControllerTest : public metatest::MetaMapFixture {
protected:
    // The first-task flag is static and outlives a test, so it is set before each test and cleared
    // after it. Only the test of the time before the first order turns it off.
    QuestControllerTest() { TasksControllerProxy::SetFirstTaskCompleteForTesting(true); }
    ~QuestControllerTest() override { TasksControllerProxy::ClearFirstTaskCompleteForTesting(); }

    // A fresh settings asset: the maps list is read once per asset.
    void Fresh(std::vector<std::shared_ptr<tolvanne::MapConfig>> maps) {
        // The growing number gives each asset its own name, because tests that loop over cases
        // come through here several times.
        settings = e.CreateAsset<tolvanne::GameplayConfigurableSettings>("Design" + std::to_string(++made));
        Make(std::move(maps));
    }

    // Building 0 is the first-hour quest (paid here, so the second batch shows); then building 1:
    // quests priced 10, 20; building 2: one quest of 30 and two styles; building 3: 40, 50.
    void MakeMap() {
        // The first list is the number of quests per building, the second the batches. A batch is
        // the count of chains shown at once followed by its building indexes, so the second one
        // shows buildings 1, 2 and 3 together.
        auto map = metatest::Map({1, 2, 1, 2}, {Batch(1, {0}), Batch(3, {1, 2, 3})});
        // The zeros in the second column only fill the table: the loop below stops at each
        // building's own quest count, so they are not read for buildings 0 and 2.
        const int prices[4][2] = {{1, 0}, {10, 20}, {30, 0}, {40, 50}};
        for (int b = 0; b < 4; ++b)
            for (std::size_t q = 0; q < map->buildingData[static_cast<std::size_t>(b)].buildingQuests.size();
                 ++q) {
                auto& quest = map->buildingData[static_cast<std::size_t>(b)].buildingQuests[q];
                quest.currencyAmount = prices[b][q];
                quest.currencyType = 1;
            }
        // The number of styles matters in the redesign test, which sets two, three or no
        // customization options against these two.
        map->buildingData[2].styles = {std::make_shared<engine::Sprite>(),
                                       std::make_shared<engine::Sprite>()};
        mapConfig = map;
        Fresh({map});
        // Raises the level through the model, so no coins are spent, and it has to come after
        // Fresh has built the model. The raise still counts as a completed quest in
        // QuestCompletedCount. The check that follows is a fatal gtest assertion, which is allowed
        // only in a function returning void.
        model->IncrementBuildingLevel(0, 0);
        ASSERT_EQ(Chains(), (std::vector<std::int32_t>{1, 2, 3}));
    }

    // Builds the wallet first, because the controller is handed its proxy, then the controller
    // with its fields filled in before the lifecycle batch ends. Call it after Fresh or MakeMap,
    // and again for each new map: quests, ui, economy and the other pointers then refer to the
    // newest set.
    QuestController* Quests(int coins = 0) {
        e.BeginLifecycleBatch();
        auto* walletGo = engine::GameObject::Create("Wallet");
        walletGo->AddComponent<EconomyController>();
        economy = walletGo->AddComponent<tolvanne::EconomyProxy>();
        e.EndLifecycleBatch();
        // The reset comes before the coins are added, so nothing is carried over from an earlier
        // wallet. Tests compare exact balances, such as 100 - 10 = 90, and so rely on the default
        // state holding no coins.
        EconomyController::instance()->RecreateDefaultStateCloud();
        EconomyController::AddCurrency(CurrencyType::Coins, coins, "test", false);

        customization = e.CreateAsset<tolvanne::BuildingCustomizationConfig>("Custom");
        analytics = e.CreateAsset<tolvanne::DTDAnalyticsConfig>("Switches");
        e.BeginLifecycleBatch();
        auto* go = engine::GameObject::Create("Quests");
        parent = engine::GameObject::Create("Bubbles")->transform();
        ui = go->AddComponent<tolvanne::MetaMapUIController>();
        // Starts in quest mode. With the home screen visible a tap on a bubble only switches modes
        // and reports nothing.
        ui->homeVisible = false;
        quests = go->AddComponent<QuestController>();
        quests->settings = settings;
        quests->metaMapController = model;
        quests->metaMapUIController = ui;
        quests->economyProxy = economy;
        quests->buildingCustomizationConfig = customization;
        quests->analyticsConfig = analytics;
        quests->questViewParent = parent;
        // Half a second between a batch and its bubbles. The waits in the tests are chosen around
        // it: 0.6 s passes it and 0.25 s stops halfway.
        quests->nextQuestDelay = 0.5f;
        // A prefab here is a name and a function that fills in the new object. The two differ only
        // in the redesign flag passed to Bubble.
        quests->questViewPrefab = {"Quest", [](engine::GameObject& g) { Bubble(g, false); }};
        quests->questViewRedesignPrefab = {"Redesign", [](engine::GameObject& g) { Bubble(g, true); }};
        e.EndLifecycleBatch();
        return quests;
    }
    // The smallest bubble the tests can work with. The checkmark is needed because a bubble
    // without one ignores its affordable state, and the button because taps go through it. There
    // is no price label, so the controller and the view must cope with a null one.
    static void Bubble(engine::GameObject& g, bool redesign) {
        auto* v = g.AddComponent<QuestView>();
        v->isRedesign = redesign;
        v->checkmark =
            engine::GameObject::Create("Check", g.transform())->AddComponent<engine::CanvasGroup>();
        v->mainButton = engine::GameObject::Create("Button", g.transform())->AddComponent<engine::Button>();
        v->bodyRectTransform = engine::GameObject::Create("Body", g.transform())->transform();
    }
    // The small margin absorbs the rounding error of adding 0.05 again and again, which could
    // otherwise let one extra frame in at the end.
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kDt) e.RunFrame(kDt);
    }
    std::int64_t Coins() const { return EconomyController::GetCurrencyAmount(CurrencyType::Coins); }
    // Looks up the table by map and building, and returns null when that building has no bubble.
    // Tests that dereference the result must first have run past the creation delay.
    QuestView* Bubble(int map, int b) const {
        auto it = quests->QuestViews().find({map, b});
        return it == quests->QuestViews().end() ? nullptr : it->second.get();
    }
    // The bubbles alive under the container, whatever the tables say.
    std::size_t LiveBubbles() const {
        std::size_t n = 0;
        // Destroyed children may still be listed under the container, so they are passed over.
        // Comparing this count with the size of QuestViews shows a bubble that was dropped from
        // the table but left on screen.
        for (const auto& child : parent->gameObject()->children())
            if (!child->destroyed()) ++n;
        return n;
    }
    // Adds an entry with the given number of empty options; a count of 0 still adds the entry. The
    // default copy is overwritten as well, so both copies of the data agree.
    void OptionsFor(int map, int building, int count) {
        tolvanne::BuildingCustomizationData data;
        data.mapId = map;
        data.buildingId = building;
        data.customizationOptions.resize(static_cast<std::size_t>(count));
        customization->configData.buildingCustomizationData.push_back(data);
        customization->configDataDefault = customization->configData;
    }

    std::shared_ptr<tolvanne::MapConfig> mapConfig;
    QuestController* quests = nullptr;
    tolvanne::MetaMapUIController* ui = nullptr;
    tolvanne::EconomyProxy* economy = nullptr;
    tolvanne::BuildingCustomizationConfig* customization = nullptr;
    tolvanne::DTDAnalyticsConfig* analytics = nullptr;
    engine::Transform* parent = nullptr;
    int made = 0;
};

// The level picks the override and wraps round the list: with three overrides level 1 takes index
// 1, {3, 4}, and level 3 takes 3 % 3 = 0, {1, 2}. With two overrides level 2 also lands on index
// 0, but a {0, 0} entry counts as unset and gives the default. An empty list gives the default
// too.
TEST_F(QuestControllerTest, OffsetUsesTheLevelsOverrideOrTheDefault) {
    struct Case {
        std::vector<engine::Vector2> overrides;
        int level;
        engine::Vector2 expected;
    };
    const engine::Vector2 def{0, 0.9f};
    for (const Case& c : {Case{{}, 0, def}, Case{{{1, 2}, {3, 4}, {5, 6}}, 3, {1, 2}},
                          Case{{{1, 2}, {3, 4}, {5, 6}}, 1, {3, 4}}, Case{{{0, 0}, {3, 4}}, 2, def}}) {
        // Four quests, so that the highest level used here, 3, still lies inside the building's
        // list.
        auto map = metatest::Map({4}, {Batch(1, {0})});
        map->buildingData[0].overridenQuestLocalOffset = c.overrides;
        Fresh({map});
        Quests();
        for (int i = 0; i < c.level; ++i) model->IncrementBuildingLevel(0, 0);
        const auto offset = quests->QuestOffset(0, 0);
        EXPECT_FLOAT_EQ(offset.x, c.expected.x) << c.level;
        EXPECT_FLOAT_EQ(offset.y, c.expected.y) << c.level;
        EXPECT_FLOAT_EQ(offset.z, 0);
    }
}

// Splits a batch into its two halves. Quest data and costs are there as soon as SpawnQuestBatch
// returns, while the bubbles wait for the delay and are counted as pending until then.
TEST_F(QuestControllerTest, BatchSetsUpQuestsAndCreatesBubblesAfterTheDelay) {
    MakeMap();
    Quests(25);
    quests->SpawnQuestBatch();
    EXPECT_EQ(quests->QuestDatas().size(), 3u);
    EXPECT_TRUE(quests->QuestViews().empty());
    // One price per building, that of its next quest: building 1 is at level 0, so it gives 10 and
    // not the 20 behind it.
    EXPECT_EQ(QuestController::GetCurrentQuestRequiredCurrencyAmount(),
              (std::vector<std::int32_t>{10, 30, 40}));
    EXPECT_EQ(tolvanne::QuestProxy{}.GetCurrentQuestCosts().size(), 3u);
    EXPECT_EQ(quests->PendingCreations(), 3);
    int created = 0;
    // Raised once per bubble, not once per batch, hence three calls for three buildings.
    auto token = quests->onQuestInititalized.Add([&] { ++created; });
    Run(0.6);
    EXPECT_EQ(created, 3);
    EXPECT_EQ(quests->PendingCreations(), 0);
    ASSERT_EQ(quests->QuestViews().size(), 3u);
    // The test bubble has no label, so this shows that creation got through without one.
    EXPECT_EQ(Bubble(0, 1)->currencyAmountLabel.get(), nullptr);
    EXPECT_TRUE(Bubble(0, 1)->DoesBubbleBounce());   // 25 coins buy the 10
    EXPECT_FALSE(Bubble(0, 2)->DoesBubbleBounce());  // not the 30
    quests->onQuestInititalized.Remove(token);
}

// A building can be left out for two reasons, and neither may stop the others: building 2 has no
// quest left, building 3 has an offset that is not a number. Only the bad offset is checked for in
// the log, and building 1 is still set up.
TEST_F(QuestControllerTest, SetUpSkipsFinishedBuildingsAndNaNOffsets) {
    MakeMap();
    // One NaN coordinate is enough to reject the offset. With a single override in the list, every
    // level picks it.
    mapConfig->buildingData[3].overridenQuestLocalOffset = {{std::numeric_limits<float>::quiet_NaN(), 0}};
    Quests();
    model->IncrementBuildingLevel(0, 2);  // its only quest done
    quests->SpawnQuestBatch();
    EXPECT_EQ(quests->QuestDatas().count({0, 2}), 0u);
    EXPECT_EQ(quests->QuestDatas().count({0, 3}), 0u);
    EXPECT_TRUE(log.contains(QuestController::kNaNError));
    EXPECT_EQ(quests->QuestDatas().count({0, 1}), 1u);
}

// Both the tables and the container are checked, because a creation that outlived its batch could
// leave a second bubble on screen that no table knows.
TEST_F(QuestControllerTest, NewBatchCancelsTheCreationsOfTheOldOne) {
    MakeMap();
    Quests();
    quests->SpawnQuestBatch();
    Run(0.25);
    // The first batch is due at 0.5 s, this one at 0.25 + 0.5 = 0.75 s. The check at 0.55 s falls
    // after the first due time and must find nothing; the one at 0.85 s finds the three bubbles of
    // the second batch.
    quests->SpawnQuestBatch();  // within the delay of the first
    Run(0.3);
    EXPECT_EQ(quests->QuestViews().size(), 0u);  // the first batch's creations ran for nothing
    EXPECT_EQ(LiveBubbles(), 0u);
    Run(0.3);
    EXPECT_EQ(quests->QuestViews().size(), 3u);
    EXPECT_EQ(LiveBubbles(), 3u);  // one bubble per building, none lost on screen

    // A batch whose set-up changed: the old building's creation adds nothing.
    model->IncrementBuildingLevel(0, 2);
    // Building 2 was finished while its bubble was already up. The new batch must leave it out and
    // also take the old bubble away, from the table and from the container.
    quests->SpawnQuestBatch();
    Run(0.6);
    EXPECT_EQ(quests->QuestViews().count({0, 2}), 0u);
    EXPECT_EQ(LiveBubbles(), quests->QuestViews().size());
}

// The bubbles are created and entered in the table even before the first order; they are just
// inactive. That is why a later ShowQuestViews can bring them up without a new batch.
TEST_F(QuestControllerTest, BeforeTheFirstOrderEveryNewBubbleHidesAll) {
    MakeMap();
    TasksControllerProxy::SetFirstTaskCompleteForTesting(false);
    Quests(100);
    quests->SpawnQuestBatch();
    Run(0.6);
    for (const auto& [key, view] : quests->QuestViews()) EXPECT_FALSE(view->gameObject()->activeSelf());
    TasksControllerProxy::SetFirstTaskCompleteForTesting(true);
    quests->ShowQuestViews();
    for (const auto& [key, view] : quests->QuestViews()) EXPECT_TRUE(view->gameObject()->activeSelf());
    // No frame runs before the check, so passing false has to deactivate the bubbles at once.
    quests->HideQuestViews(false);
    for (const auto& [key, view] : quests->QuestViews()) EXPECT_FALSE(view->gameObject()->activeSelf());
}

// No refresh is called and no frame runs between a coin change and its check, so the controller
// must react within the currency call itself. The balance goes 5, 35, 5: 35 covers the prices 10
// and 30 but not 40, and 5 covers none.
TEST_F(QuestControllerTest, CoinChangesSwitchTheAffordableLook) {
    MakeMap();
    Quests(5);
    quests->SpawnQuestBatch();
    Run(0.6);
    EXPECT_FALSE(Bubble(0, 1)->DoesBubbleBounce());
    EconomyController::AddCurrency(CurrencyType::Coins, 30, "test", false);
    EXPECT_TRUE(Bubble(0, 1)->DoesBubbleBounce());
    EXPECT_TRUE(Bubble(0, 2)->DoesBubbleBounce());
    EXPECT_FALSE(Bubble(0, 3)->DoesBubbleBounce());
    EconomyController::SubtractCurrency(CurrencyType::Coins, 30, "test", false);
    EXPECT_FALSE(Bubble(0, 1)->DoesBubbleBounce());
    EconomyController::AddCurrency(CurrencyType::Gems, 500, "test", false);  // gems leave quests alone
    EXPECT_FALSE(Bubble(0, 1)->DoesBubbleBounce());
}

// The same button does two things depending on homeVisible. The first press clears the flag and
// raises neither event; the second, now in quest mode, raises both, with map 0 and building 3 as
// data.
TEST_F(QuestControllerTest, TapsInHomeModeOnlySwitchToQuestMode) {
    MakeMap();
    Quests();
    quests->SpawnQuestBatch();
    Run(0.6);
    std::vector<std::pair<int, int>> data;
    int clicked = 0;
    auto a = quests->onQuestClicked.Add([&] { ++clicked; });
    auto b = quests->onQuestClickedData.Add([&](int m, int id) { data.push_back({m, id}); });
    ui->homeVisible = true;
    Bubble(0, 3)->mainButton->Press();
    EXPECT_FALSE(ui->homeVisible);
    EXPECT_EQ(clicked, 0);
    Bubble(0, 3)->mainButton->Press();
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(data, (std::vector<std::pair<int, int>>{{0, 3}}));
    quests->onQuestClicked.Remove(a);
    quests->onQuestClickedData.Remove(b);
}

// One mode switch has to reach the bubbles, the two badge events and the three badge components.
// The proxy is a plain local object with no fields set, so its calls find the controller without
// being wired to it.
TEST_F(QuestControllerTest, ModesMaximiseAndMinimiseAndSwitchTheHomeBadges) {
    MakeMap();
    Quests();
    quests->SpawnQuestBatch();
    Run(0.6);
    int hide = 0, show = 0;
    auto h = quests->onHideBadge.Add([&] { ++hide; });
    auto s = quests->onShowBadge.Add([&] { ++show; });
    // The home screen's badges quest mode takes away.
    auto* badges = engine::GameObject::Create("HomeBadges");
    quests->piggyBankProxy = badges->AddComponent<tolvanne::PiggyBankProxy>();
    quests->luckyWheelProxy = badges->AddComponent<tolvanne::LuckyWheelProxy>();
    auto* leaderboard = badges->AddComponent<tolvanne::LeaderboardBadgeView>();
    quests->leaderboardBadge = leaderboard;
    // These counters are static and would still hold calls from earlier tests.
    tolvanne::PiggyBankProxy::hideBadgeCalls = tolvanne::PiggyBankProxy::showBadgeCalls = 0;
    tolvanne::LuckyWheelProxy::hideBadgeCalls = tolvanne::LuckyWheelProxy::showBadgeCalls = 0;
    tolvanne::QuestProxy proxy;
    proxy.MaximizeQuestViews();
    for (const auto& [key, view] : quests->QuestViews()) EXPECT_TRUE(view->IsMaximized());
    EXPECT_TRUE(tolvanne::PiggyBankProxy::badgeHidden);
    EXPECT_TRUE(tolvanne::LuckyWheelProxy::badgeHidden);
    EXPECT_FALSE(leaderboard->questEnabled);
    proxy.MinimizeQuestViews();
    for (const auto& [key, view] : quests->QuestViews()) EXPECT_FALSE(view->IsMaximized());
    EXPECT_EQ(hide, 1);
    EXPECT_EQ(show, 1);
    EXPECT_FALSE(tolvanne::PiggyBankProxy::badgeHidden);
    EXPECT_FALSE(tolvanne::LuckyWheelProxy::badgeHidden);
    EXPECT_TRUE(leaderboard->questEnabled);
    // One hide and one show make 2. A higher sum would mean that a single mode switch had called
    // the badge more than once, which the hidden flags alone would not show.
    EXPECT_EQ(tolvanne::PiggyBankProxy::hideBadgeCalls + tolvanne::PiggyBankProxy::showBadgeCalls, 2);
    EXPECT_EQ(tolvanne::LuckyWheelProxy::hideBadgeCalls + tolvanne::LuckyWheelProxy::showBadgeCalls, 2);
    EXPECT_EQ(leaderboard->questDisableCalls + leaderboard->questEnableCalls, 2);
    quests->onHideBadge.Remove(h);
    quests->onShowBadge.Remove(s);
}

// Follows one payment through the wallet, the building level, both quest tables, the completed
// count, the event and the analytics line.
TEST_F(QuestControllerTest, PayingChargesRaisesAndReports) {
    MakeMap();
    Quests(100);
    // The payment line looked for at the end depends on this switch. The default copy is set to
    // match.
    analytics->configData.virtualCurrencyPayment = true;
    analytics->configDataDefault = analytics->configData;
    quests->SpawnQuestBatch();
    Run(0.6);
    int completed = 0;
    auto token = quests->onQuestCompletedTutorial.Add([&] { ++completed; });
    EXPECT_TRUE(quests->OnQuestConfirmClicked(0, 1));
    EXPECT_EQ(Coins(), 90);
    EXPECT_EQ(model->GetBuildingLevel(0, 1), 1);
    // Building 1 still has its quest of 20 to come, yet right after the payment it is in neither
    // table.
    EXPECT_EQ(quests->QuestViews().count({0, 1}), 0u);
    EXPECT_EQ(quests->QuestDatas().count({0, 1}), 0u);
    // Two, because the quest of building 0 completed in MakeMap counts as well as this one.
    EXPECT_EQ(quests->QuestCompletedCount(), 2);
    EXPECT_EQ(completed, 1);
    bool reported = false;
    for (const auto& r : engine::DTDAnalytics::Snapshot().recent)
        if (engine::DTDAnalytics::LineOf(*r).find("building_1_0") != std::string::npos) reported = true;
    EXPECT_TRUE(reported);
    quests->onQuestCompletedTutorial.Remove(token);
}

// Each refusal is followed by a look at the balance, since a confirm that fails must not have
// taken any coins on the way.
TEST_F(QuestControllerTest, ConfirmFailuresChargeNothing) {
    MakeMap();
    Quests(35);
    quests->SpawnQuestBatch();
    // The quest data already exists and 35 coins would cover the price of 10; the missing bubble
    // alone makes the confirm fail.
    EXPECT_FALSE(quests->OnQuestConfirmClicked(0, 1));  // bubble still pending
    EXPECT_EQ(Coins(), 35);
    Run(0.6);
    int poor = 0;
    auto token = quests->onQuestNotEnoughCurrency.Add([&] { ++poor; });
    EXPECT_FALSE(quests->OnQuestConfirmClicked(0, 3));  // 40 > 35
    EXPECT_EQ(poor, 1);
    EXPECT_EQ(Coins(), 35);
    EXPECT_EQ(model->GetBuildingLevel(0, 3), 0);

    // The last quest of building 1, paid and then confirmed again: past its quest list.
    EXPECT_TRUE(quests->OnQuestConfirmClicked(0, 2));
    // 35 - 30 = 5. Building 2 has only that one quest, so the second confirm has nothing left to
    // sell and must leave both the coins and the level alone.
    EXPECT_EQ(Coins(), 5);
    EXPECT_FALSE(quests->OnQuestConfirmClicked(0, 2));
    EXPECT_EQ(Coins(), 5);
    EXPECT_EQ(model->GetBuildingLevel(0, 2), 1);
    // The map has buildings 0 to 3 and the model a single map, so both indexes are out of range
    // and must be turned away before they are used.
    EXPECT_FALSE(quests->OnQuestConfirmClicked(0, 8));  // no such building
    EXPECT_FALSE(quests->OnQuestConfirmClicked(3, 0));  // no such map
    EXPECT_EQ(Coins(), 5);
    quests->onQuestNotEnoughCurrency.Remove(token);
}

// Building 2 has two styles. Two options match and give the bubble, three do not match and give an
// error without a bubble, and none gives neither. In all three cases the payment itself succeeds.
TEST_F(QuestControllerTest, LastQuestOfAStyledBuildingGetsItsRedesignBubble) {
    struct Case {
        int options;
        bool bubble;
        bool error;
    };
    for (const Case& c : {Case{2, true, false}, Case{3, false, true}, Case{0, false, false}}) {
        MakeMap();
        Quests(100);
        OptionsFor(0, 2, c.options);
        // Drops the lines of the previous case, whose error would otherwise be found again in this
        // one.
        log.clear();
        quests->SpawnQuestBatch();
        Run(0.6);
        ASSERT_TRUE(quests->OnQuestConfirmClicked(0, 2));
        EXPECT_EQ(quests->QuestViewsRedesign().count({0, 2}), c.bubble ? 1u : 0u) << c.options;
        EXPECT_EQ(log.contains("[QuestController::CreateRedesignView]"), c.error) << c.options;
        if (c.bubble) {
            auto* view = quests->QuestViewsRedesign().at({0, 2}).get();
            EXPECT_TRUE(view->isRedesign);
            // It bounces although it has no price to compare with the coins.
            EXPECT_TRUE(view->DoesBubbleBounce());
            // The redesign bubble does not make the finished building payable again: the coins
            // stay at 100 - 30 = 70.
            EXPECT_FALSE(quests->OnQuestConfirmClicked(0, 2));
            EXPECT_EQ(Coins(), 70);
        }
        // The old controller goes, with a frame to finish its destruction, before the next case
        // builds another one.
        engine::Object::Destroy(quests->gameObject());
        e.RunFrame(kDt);
    }
}

// The badge compares the wallet with the cheapest current cost. The costs come from the quest
// data, so bubbles that are still pending count too.
TEST_F(QuestControllerTest, QuestBadgeFollowsTheCoinsAndTheCurrentCosts) {
    MakeMap();
    Quests(0);
    e.BeginLifecycleBatch();
    auto* go = engine::GameObject::Create("Badge");
    auto* icon = engine::GameObject::Create("Icon", go->transform());
    auto* badge = go->AddComponent<tolvanne::QuestWarningIndicator>();
    badge->economyProxy = economy;
    badge->questProxy = go->AddComponent<tolvanne::QuestProxy>();
    badge->icon = icon;
    e.EndLifecycleBatch();
    // A reference to the live list, not a copy, so the last check can use it to see that the
    // destroyed badge has left.
    const auto& all = tolvanne::WarningIndicator::All();
    EXPECT_NE(std::find(all.begin(), all.end(), badge), all.end());
    badge->CheckIndicatorStatus();
    EXPECT_FALSE(badge->setActive);  // no quest set up yet
    quests->SpawnQuestBatch();       // costs 10, 30, 40: counted while still pending
    badge->CheckIndicatorStatus();
    EXPECT_FALSE(badge->setActive);
    struct Step {
        int add;
        bool lit;
    };
    // From 0 coins the balance goes 9, 10, 60, 5. The cheapest quest costs 10, so exactly 10
    // already lights the badge and 5 puts it out. CheckIndicatorStatus is not called here: the
    // coin change itself updates the badge.
    for (const Step& s : {Step{9, false}, Step{1, true}, Step{50, true}, Step{-55, false}}) {
        if (s.add > 0)
            EconomyController::AddCurrency(CurrencyType::Coins, s.add, "test", false);
        else
            EconomyController::SubtractCurrency(CurrencyType::Coins, -s.add, "test", false);
        EXPECT_EQ(badge->setActive, s.lit) << Coins();
        EXPECT_EQ(icon->activeSelf(), s.lit) << Coins();
    }
    // A free quest alone never lights it.
    for (auto& b : mapConfig->buildingData)
        for (auto& q : b.buildingQuests) q.currencyAmount = 0;
    // A new batch is set up so that the current costs become the zeros just written. The wallet
    // then holds 5 + 100 = 105 coins, and the badge still stays dark.
    quests->SpawnQuestBatch();
    EconomyController::AddCurrency(CurrencyType::Coins, 100, "test", false);
    EXPECT_FALSE(badge->setActive);
    engine::Object::Destroy(go);
    e.RunFrame(kDt);
    EXPECT_EQ(std::find(all.begin(), all.end(), badge), all.end());
}

// The lines the custom-event client took whose text holds all the given pieces.
int Reported(std::initializer_list<std::string> pieces) {
    // The pieces must all occur in the same line, in any order. An empty list would count every
    // line.
    int n = 0;
    for (const auto& r : engine::DTDAnalytics::Snapshot().recent) {
        const std::string line = engine::DTDAnalytics::LineOf(*r);
        bool all = true;
        for (const auto& p : pieces) all = all && line.find(p) != std::string::npos;
        n += all ? 1 : 0;
    }
    return n;
}

// The payment report needs the switch and a price above zero; the two currency events need only
// their switches, so a free quest still sends them. That gives 1 and 2 reports for a price of 10,
// 0 and 2 for a free quest, and none with the switches off.
TEST_F(QuestControllerTest, PaymentReportsFollowTheSwitchesAndTheLevelBefore) {
    struct Case {
        bool switches;
        int price;
        int paymentReports, eventReports;
    };
    for (const Case& c : {Case{true, 10, 1, 2}, Case{true, 0, 0, 2}, Case{false, 10, 0, 0}}) {
        // The reported lines are kept in static state, so without the reset the counts would add
        // up over the cases.
        engine::DTDAnalytics::Reset();
        tolvanne::DTDSendAnalytics::Reset();
        MakeMap();
        // Index 1 is the second quest of building 1, the one that is paid after the level has been
        // raised to 1 below.
        mapConfig->buildingData[1].buildingQuests[1].currencyAmount = c.price;
        Quests(100);
        auto& data = analytics->configData;
        data.custom = data.currency_balance = data.currency_spent = data.virtualCurrencyPayment = c.switches;
        analytics->configDataDefault = data;
        tolvanne::DTDSendAnalytics::SetAnalytics(analytics);
        model->IncrementBuildingLevel(0, 1);  // the second quest raises it from 1 to 2
        quests->SpawnQuestBatch();
        Run(0.6);
        ASSERT_TRUE(quests->OnQuestConfirmClicked(0, 1)) << c.price;
        EXPECT_EQ(Coins(), 100 - c.price);
        // Level 1 is the level before the payment. A report that used the new level would read
        // building_1_2 and not be counted.
        EXPECT_EQ(Reported({"building_level_up", "building_1_1"}), c.paymentReports) << c.price;
        EXPECT_EQ(
            Reported({"currency_balance", "building_1_1"}) + Reported({"currency_spent", "building_1_1"}),
            c.eventReports)
            << c.price;
        engine::Object::Destroy(quests->gameObject());
        e.RunFrame(kDt);
    }
    // The sender was given this test's config asset, so the setting is dropped before the fixture
    // goes.
    tolvanne::DTDSendAnalytics::Reset();
}

}  // namespace
