/*
 * Drives the wallet through its static interface and checks balances, saved records, infinity
 * energy and the analytics that go with them. The fixture makes one wallet component and listens
 * for currency changes. Balances, events and the end of the infinity period are shared static
 * state, while the legacy record is remembered by the component that read it. Record tests feed
 * JSON text to the Recreate calls, the local one first where both matter, and read the outcome
 * back through the getters.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardFixture.h"

using namespace tolvanne;
using E = EconomyController;

namespace {

class EconomyControllerTest : public boardtest::BoardFixture {
protected:
    // The frame lets the component start before the listener is added. The two clears come last,
    // so that anything reported or requested during the start doesn't count toward a test.
    EconomyControllerTest() {
        wallet = MakeWallet();
        e.RunFrame(1.0 / 60);  // Start: the universal parameters
        E::onCurrencyAmountChanged().Add(
            [this](CurrencyType type, std::int64_t now, std::int64_t before, bool animate) {
                changes.push_back(ToString(type) + " " + std::to_string(before) + "->" + std::to_string(now) +
                                  (animate ? " animated" : ""));
            });
        analytics().Clear();
        ClearSaveRequests();
    }
    boardtest::AnalyticsWatch& analytics() { return scope; }
    // Same order as currencyAmounts in the cloud record, so the two compare directly. The piggy
    // bank is left out because the record has no place for it.
    std::vector<std::int64_t> Balances() const {
        return {E::GetCurrencyAmount(CurrencyType::Coins), E::GetCurrencyAmount(CurrencyType::Gems),
                E::GetCurrencyAmount(CurrencyType::PetTicket), E::GetCurrencyAmount(CurrencyType::Energy)};
    }

    boardtest::AnalyticsWatch scope{e, analyticsConfig};
    EconomyController* wallet = nullptr;
    std::vector<std::string> changes;
};

// Before any record is read the energy is 100 and the other balances are 0. These differ from the
// starting amounts, such as 80 energy and 100 coins, that a rebuild without a record gives.
TEST_F(EconomyControllerTest, AWalletBeforeLoadingAndItsCaps) {
    E::ResetStaticState();
    EXPECT_EQ(E::GetCurrencyAmount(CurrencyType::Energy), 100);
    for (auto type : {CurrencyType::Coins, CurrencyType::Gems, CurrencyType::Piggy, CurrencyType::PetTicket})
        EXPECT_EQ(E::GetCurrencyAmount(type), 0);
    EXPECT_EQ(E::GetCurrencyAmount(CurrencyType::None), 0);
    // AddCurrency doesn't hold to this maximum: the next test takes the energy to 140.
    EXPECT_EQ(E::GetMaxCurrencyAmount(CurrencyType::Energy), 100);
    EXPECT_EQ(E::GetMaxCurrencyAmount(CurrencyType::PetTicket), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(E::infinityEnergyTime(), 0);
}

TEST_F(EconomyControllerTest, AddingAndSubtractingClampAndSave) {
    EXPECT_TRUE(E::AddCurrency(CurrencyType::Energy, 40, "test", false));  // 100 -> 140: not capped
    EXPECT_EQ(E::GetCurrencyAmount(CurrencyType::Energy), 140);
    EXPECT_TRUE(LocalSaveRequested());
    EXPECT_TRUE(CloudSaveRequested());
    E::AddCurrency(CurrencyType::Gems, 150, "test", false);
    ClearSaveRequests();
    EXPECT_TRUE(E::SubtractCurrency(CurrencyType::Gems, 200, "test", false));  // short: logged, 0, still true
    EXPECT_EQ(E::GetCurrencyAmount(CurrencyType::Gems), 0);
    EXPECT_TRUE(
        log.contains("[Economy] Subtracting more currency than the player has!Consider checking the logic of "
                     "the system."));
    EXPECT_TRUE(LocalSaveRequested() && CloudSaveRequested());
    // Coins stand at 0, so this fills the balance; the 5 added next would overflow, and the sum
    // stops at the maximum.
    E::AddCurrency(CurrencyType::Coins, std::numeric_limits<std::int64_t>::max(), "test", false);
    E::AddCurrency(CurrencyType::Coins, 5, "test", false);
    EXPECT_EQ(E::GetCurrencyAmount(CurrencyType::Coins), std::numeric_limits<std::int64_t>::max());
    // A negative amount is accepted. The largest value plus the smallest is -1, which is raised to
    // 0.
    E::AddCurrency(CurrencyType::Coins, std::numeric_limits<std::int64_t>::min(), "test", false);
    EXPECT_EQ(E::GetCurrencyAmount(CurrencyType::Coins), 0);
    // Subtracting the smallest value from 0 gives 2^63, one more than the type can hold, so the
    // balance ends at the maximum.
    E::SubtractCurrency(CurrencyType::Coins, std::numeric_limits<std::int64_t>::min(), "test", false);
    EXPECT_EQ(E::GetCurrencyAmount(CurrencyType::Coins), std::numeric_limits<std::int64_t>::max());
    // The changes so far are energy 100->140, gems 0->150, then gems 150->0 at index 2. They are
    // marked animated although false was passed: that argument tells bought from earned, as
    // AnalyticsValuesOfChanges shows.
    EXPECT_EQ(changes.front(), "Energy 100->140 animated");
    EXPECT_EQ(changes[2], "Gems 150->0 animated");

    EXPECT_TRUE(E::HasEnoughCurrency(CurrencyType::Energy, 140));
    EXPECT_FALSE(E::HasEnoughCurrency(CurrencyType::Energy, 141));
    EXPECT_TRUE(E::HasEnoughCurrency(2, 0));
    changes.clear();
    E::UpdateCurrency(CurrencyType::Energy);
    EXPECT_EQ(changes, std::vector<std::string>{"Energy 140->140 animated"});
}

TEST_F(EconomyControllerTest, UnknownTypesChangeNothing) {
    changes.clear();
    const auto unknown = static_cast<CurrencyType>(9);
    EXPECT_FALSE(E::AddCurrency(unknown, 5, "test", false));
    EXPECT_TRUE(log.contains("[Economy] Invalid currency type! 9"));
    log.clear();
    EXPECT_FALSE(E::AddCurrency(CurrencyType::None, 5, "test", false));
    EXPECT_TRUE(log.contains("[Economy] Invalid currency type! None"));
    log.clear();
    EXPECT_FALSE(E::SubtractCurrency(CurrencyType::None, 5, "test", false));
    EXPECT_TRUE(log.contains("[Economy] Invalid currency type! -1"));  // by number here
    EXPECT_FALSE(E::HasEnoughCurrency(CurrencyType::None, 0));
    EXPECT_FALSE(E::SetCurrency(CurrencyType::None, 3, "test", false, true));
    // Since the last clear SubtractCurrency, HasEnoughCurrency and SetCurrency were refused, which
    // makes three errors; even asking about an invalid currency is logged.
    EXPECT_EQ(log.count(engine::LogType::Error), 3u);
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(LocalSaveRequested() || CloudSaveRequested());
    EXPECT_TRUE(analytics().Reports().empty());
}

// While a period runs, energy is free to spend but gems are still charged. The end is kept as an
// absolute time, so the remaining seconds are the end minus the clock.
TEST_F(EconomyControllerTest, InfinityEnergyGrantsAndSpending) {
    std::vector<std::string> infinity;
    E::onInfinityEnergyAdd().Add([&] { infinity.push_back("add"); });
    E::onInfinityEnergyTime().Add([&](std::int64_t s) { infinity.push_back("time " + std::to_string(s)); });
    // With no energy left, the later check for 1000 can pass only because of the running period.
    E::SetCurrency(CurrencyType::Energy, 0, "test", false, false);
    E::AddInfinityEnergy(100);
    EXPECT_EQ(infinity, (std::vector<std::string>{"add", "time 100"}));
    EXPECT_TRUE(E::IsInfinityEnergy());
    EXPECT_TRUE(E::HasEnoughCurrency(CurrencyType::Energy, 1000));
    changes.clear();
    ClearSaveRequests();
    EXPECT_TRUE(E::SubtractCurrency(CurrencyType::Energy, 5, "tap", false));
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(LocalSaveRequested());
    E::AddCurrency(CurrencyType::Gems, 10, "test", false);
    EXPECT_TRUE(E::SubtractCurrency(CurrencyType::Gems, 4, "test", false));
    EXPECT_EQ(E::GetCurrencyAmount(CurrencyType::Gems), 6);

    E::AddInfinityEnergy(60);  // 100 s left: extended
    EXPECT_EQ(E::infinityEnergyTime(), kNow + 160);
    EXPECT_EQ(E::GetInfinityEnergyDurationIsSeconds(), 160);
    // The end was 160 s after the start and the clock is now at 200, which gives -40. A passed end
    // stays set, so InfinityEnergyIsNoReset holds until ResetInfinityEnergy is called.
    e.clock().advance(200);
    EXPECT_FALSE(E::IsInfinityEnergy());
    EXPECT_TRUE(E::InfinityEnergyIsNoReset());
    EXPECT_EQ(E::GetInfinityEnergyDurationIsSeconds(), -40);
    E::AddInfinityEnergy(60);  // after the end: from now
    // The clock's 200 plus 60 gives 260. Extending the old end would give 220 and leave just 20 s
    // of the grant.
    EXPECT_EQ(E::infinityEnergyTime(), kNow + 260);
    E::ResetInfinityEnergy();
    EXPECT_FALSE(E::InfinityEnergyIsNoReset());
    EXPECT_FALSE(E::IsInfinityEnergy());

    // Each grant goes to both channels, whatever granted it.
    const auto trees = analytics().Of("tree");
    // The grants were of 100, 60 and 60 s. This channel carries the added seconds as text, so
    // index 1 shows 60 and not the 160 that remained.
    ASSERT_EQ(trees.size(), 3u);
    EXPECT_EQ(trees[1].name, "infinity_energy");
    EXPECT_EQ(trees[1].parameters, (boardtest::Parameters{{"infinity_energy", std::string("60")}}));
    // The event channel also carries the currency changes made above, so the grants are picked out
    // by name. Here the seconds are an integer.
    std::vector<boardtest::Parameters> infinite;
    for (const auto& r : analytics().Of("event"))
        if (r.name == "infinite_energy") infinite.push_back(r.parameters);
    ASSERT_EQ(infinite.size(), 3u);
    EXPECT_EQ(infinite[0], (boardtest::Parameters{{"seconds", std::int64_t{100}},
                                                  {"source", std::string("merge_fever")}}));
}

// A change is reported in the order accrual, event, balance. Flattening the reports to text checks
// that order together with the values.
TEST_F(EconomyControllerTest, AnalyticsValuesOfChanges) {
    E::AddCurrency(CurrencyType::PetTicket, 2, "adventure", false);
    E::AddCurrency(CurrencyType::Gems, 50, "shop", true);
    E::AddCurrency(CurrencyType::Piggy, 7, "merge", false);
    // Leaves no line in the expected list, while the zero addition after it gives an event and a
    // balance but no accrual.
    E::SubtractCurrency(CurrencyType::Coins, 0, "no_log_analytics", false);
    E::AddCurrency(CurrencyType::Coins, 0, "zero", false);
    std::vector<std::string> seen;
    for (const auto& r : analytics().Reports()) {
        std::string line = r.kind + " " + r.name;
        for (const auto& [k, v] : r.parameters)
            line += " " + k + "=" +
                    std::visit(
                        [](const auto& x) -> std::string {
                            // std::to_string takes no string, so text is returned as it is. With
                            // if constexpr the branch that doesn't fit the held type isn't
                            // instantiated.
                            if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::string>)
                                return x;
                            else
                                return std::to_string(x);
                        },
                        v);
        seen.push_back(line);
    }
    EXPECT_EQ(
        seen,
        (std::vector<std::string>{
            "accrual pet_ticket currencyName=pet_ticket currencyAmount=2 source=adventure accrualType=earned",
            "event currency_earned currency_name=pet_ticket amount=2 source=adventure",
            "balance pet_ticket pet_ticket=2",
            "accrual gem currencyName=gem currencyAmount=50 source=shop accrualType=bought",
            "event currency_earned currency_name=gem amount=50 source=shop",
            "balance gem gem=50",
            // The piggy bank: the event, no accrual and no balance.
            "event currency_earned currency_name=piggy amount=7 source=merge",
            "event currency_earned currency_name=coins amount=0 source=zero",
            "balance coins coins=0",
        }));

    // With the three switches off nothing is reported, but the balance must still move from 0 to
    // 5.
    analytics().Clear();
    analyticsConfig->configData.currentBalance = false;
    analyticsConfig->configData.currencyAccrual = false;
    analyticsConfig->configData.currency_earned = false;
    E::AddCurrency(CurrencyType::Coins, 5, "quiet", false);
    EXPECT_TRUE(analytics().Reports().empty());
    EXPECT_EQ(E::GetCurrencyAmount(CurrencyType::Coins), 5);
}

// The balances are looked up when an event is sent, not when the parameters are registered. The
// fixture's frame registered them while the wallet held no coins or tickets, yet the event shows
// 30 and 4.
TEST_F(EconomyControllerTest, UniversalParametersReadTheWalletWhenAsked) {
    EXPECT_EQ(
        DTDSendAnalytics::UniversalParameterNames(),
        (std::vector<std::string>{"currency_coin", "currency_energy", "currency_gem", "currency_tickets"}));
    E::AddCurrency(CurrencyType::PetTicket, 4, "test", false);
    E::AddCurrency(CurrencyType::Coins, 30, "test", false);
    E::AddCurrency(CurrencyType::Gems, 0, "test", false);  // sent after both writes
    // The last event carries the balances of the moment it was sent, ahead of its own values.
    const auto recent = engine::DTDAnalytics::Snapshot().recent;
    // The loop has no break, so the last match is kept. The pointer stays valid because recent is
    // a local copy that lives until the test ends.
    const engine::DTDAnalytics::Record* sent = nullptr;
    for (const auto& r : recent)
        if (r->report == "customEvent") sent = r.get();
    ASSERT_NE(sent, nullptr);
    std::vector<std::string> leading;
    for (std::size_t i = 0; i < 4 && i < sent->parameters.size(); ++i) {
        const auto& entry = sent->parameters.entries()[i];
        leading.push_back(entry.key + "=" + std::to_string(std::get<std::int64_t>(entry.value)));
    }
    EXPECT_EQ(leading, (std::vector<std::string>{"currency_coin=30", "currency_energy=100", "currency_gem=0",
                                                 "currency_tickets=4"}));
}

// The number of amounts decides how a record is read. Four fill the wallet, and the legacy record
// is ignored. With three the energy is missing, with two the tickets as well. The energy then
// comes from the legacy record if one was read, otherwise from the starting amounts, and missing
// tickets take the starting 3. The other counts tried here, like text without a usable list, give
// the starting amounts and no period, even after a legacy record.
TEST_F(EconomyControllerTest, CloudRecordsOfEveryCountWithAndWithoutTheLegacyRecord) {
    struct Case {
        std::optional<std::string> record;
        bool legacy;
        std::vector<std::int64_t> balances;  // coins, gems, tickets, energy
        // The expected infinityEnergyTime. With three amounts it follows the energy: the record's
        // own 7 without a legacy record, now + 900 with one.
        std::int64_t end;
    };
    const std::string future = std::to_string(kNow + 500);
    // Starting amounts: 100 coins, 25 gems, 3 tickets, 80 energy. The legacy record: 42 energy, end now +
    // 900.
    const Case cases[] = {
        {R"({"currencyAmounts":[500,20,3,61],"infinityEnergyTime":)" + future + "}",
         false,
         {500, 20, 3, 61},
         kNow + 500},
        {R"({"currencyAmounts":[500,20,3,61],"infinityEnergyTime":7})", true, {500, 20, 3, 61}, 7},
        {R"({"currencyAmounts":[500,20,3],"infinityEnergyTime":7})", false, {500, 20, 3, 80}, 7},
        {R"({"currencyAmounts":[500,20,3],"infinityEnergyTime":7})", true, {500, 20, 3, 42}, kNow + 900},
        {R"({"currencyAmounts":[500,20]})", false, {500, 20, 3, 80}, 0},
        {R"({"currencyAmounts":[500,20]})", true, {500, 20, 3, 42}, kNow + 900},
        {R"({"currencyAmounts":[500],"infinityEnergyTime":7})", false, {100, 25, 3, 80}, 0},
        {R"({"currencyAmounts":[1,2,3,4,5]})", true, {100, 25, 3, 80}, 0},
        {R"({"currencyAmounts":[]})", false, {100, 25, 3, 80}, 0},
        {R"({"infinityEnergyTime":7})", false, {100, 25, 3, 80}, 0},
        {R"({"currencyAmounts":"many"})", false, {100, 25, 3, 80}, 0},
        {"not json", false, {100, 25, 3, 80}, 0},
        {"", true, {100, 25, 3, 80}, 0},
        {std::nullopt, false, {100, 25, 3, 80}, 0},
    };
    for (const Case& c : cases) {
        E::ResetStaticState();
        MakeWallet();  // a fresh component: no legacy record read yet
        EconomyController* fresh = EconomyController::instance();
        // Lets the new component start and the previous row's component go before the records are
        // read.
        e.RunFrame(1.0 / 60);
        // The legacy record holds a single amount, the energy. It must be read first, because the
        // cloud rebuild uses what it left.
        if (c.legacy)
            fresh->RecreateLocalState(R"({"currencyAmounts":[42],"infinityEnergyTime":)" +
                                      std::to_string(kNow + 900) + "}");
        analytics().Clear();
        fresh->RecreateCloudState(c.record);
        const std::string what = c.record.value_or("(absent)") + (c.legacy ? " with legacy" : "");
        EXPECT_EQ(Balances(), c.balances) << what;
        EXPECT_EQ(E::infinityEnergyTime(), c.end) << what;
        EXPECT_EQ(E::GetCurrencyAmount(CurrencyType::Piggy), 0) << what;
    }
}

// The refusal check and the rebuild are separate calls, so both get the same text. One bad value
// is enough to refuse a record whose other values are good: a negative amount, a wrong type or an
// end out of range. Two amounts, or no list at all, are accepted because the rebuild fills in the
// rest.
TEST_F(EconomyControllerTest, RecordsOfTheWrongShapeOrRangeAreRefusedAsAWhole) {
    struct Case {
        std::string record;
        bool refused;
    };
    const Case cases[] = {
        {R"({"currencyAmounts":[500,20,3,61],"infinityEnergyTime":0})", false},
        {R"({"currencyAmounts":[500,20]})", false},
        {R"({"infinityEnergyTime":7})", false},  // no amounts: a new wallet, as before
        {R"({"currencyAmounts":[-9223372036854775808,20,3,61]})", true},
        {R"({"currencyAmounts":[500,-1,3,61]})", true},
        {R"({"currencyAmounts":[500,"20",3,61]})", true},
        {R"({"currencyAmounts":[500,20,3,61],"infinityEnergyTime":"soon"})", true},
        {R"({"currencyAmounts":[500,20,3,61],"infinityEnergyTime":99999999999999})", true},
        {R"({"currencyAmounts":[500,20,3,61,9]})", true},
        {R"({"currencyAmounts":null})", true},
        {"[1,2]", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wallet->RefuseCloudRecord(c.record).has_value(), c.refused) << c.record;
        // A refused record given to the rebuild all the same leaves the starting amounts.
        wallet->RecreateCloudState(c.record);
        if (c.refused) {
            EXPECT_EQ(Balances(), (std::vector<std::int64_t>{100, 25, 3, 80})) << c.record;
        }
    }
    EXPECT_TRUE(wallet->RefuseLocalRecord(R"({"currencyAmounts":[-5]})"));
    EXPECT_FALSE(wallet->RefuseLocalRecord(R"({"currencyAmounts":[5]})"));
    EXPECT_FALSE(wallet->RefuseCloudRecord(""));
}

// A record whose end lies ahead is followed by a grant of 0 s. That announces the period to
// listeners without moving its end: 50 s remain, and 50 + 0 is still now + 50.
TEST_F(EconomyControllerTest, ARecordWithARunningPeriodReArmsIt) {
    int grants = 0;
    E::onInfinityEnergyAdd().Add([&] { ++grants; });
    wallet->RecreateCloudState(R"({"currencyAmounts":[1,2,3,4],"infinityEnergyTime":)" +
                               std::to_string(kNow + 50) + "}");
    EXPECT_EQ(grants, 1);
    EXPECT_EQ(E::infinityEnergyTime(), kNow + 50);  // a grant of 0 s
    const auto trees = analytics().Of("tree");
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_EQ(trees[0].parameters, (boardtest::Parameters{{"infinity_energy", std::string("0")}}));
    // Recreated balances are written quietly.
    EXPECT_TRUE(analytics().Of("balance").empty());
    // Quiet concerns the analytics: listeners still hear the changes, coins first.
    EXPECT_EQ(changes.front(), "Coins 0->1");
    // An end equal to the clock has no time left, so no second grant follows.
    wallet->RecreateCloudState(R"({"currencyAmounts":[1,2,3,4],"infinityEnergyTime":)" +
                               std::to_string(kNow) + "}");
    EXPECT_EQ(grants, 1);  // ended at now: not running
}

TEST_F(EconomyControllerTest, CaptureAndTheDefaultState) {
    E::AddCurrency(CurrencyType::Coins, 12, "test", false);
    E::AddCurrency(CurrencyType::Piggy, 9, "test", false);
    E::AddInfinityEnergy(30);
    std::string cloud = "kept:";
    wallet->CaptureCloudState(cloud);
    // Capturing appends to the text already there. The list holds coins, gems, tickets and energy,
    // so the piggy bank's 9 doesn't appear.
    EXPECT_EQ(cloud, "kept:{\"currencyAmounts\":[12,0,0,100],\"infinityEnergyTime\":" +
                         std::to_string(kNow + 30) + "}");
    std::string local;
    wallet->CaptureLocalState(local);
    EXPECT_EQ(local, "");

    analytics().Clear();
    wallet->RecreateDefaultStateLocal();  // nothing
    EXPECT_EQ(E::GetCurrencyAmount(CurrencyType::Coins), 12);
    wallet->RecreateDefaultStateCloud();
    EXPECT_EQ(Balances(), (std::vector<std::int64_t>{100, 25, 3, 80}));
    EXPECT_EQ(E::infinityEnergyTime(), 0);
    EXPECT_EQ(E::GetCurrencyAmount(CurrencyType::Piggy), 9);  // never saved, never reset here
    // Starting amounts are reported with their source.
    EXPECT_EQ(analytics().Of("balance").size(), 4u);
    E::SetDefaultCurrencyAmounts(CurrencyType::Piggy);
    EXPECT_EQ(E::GetCurrencyAmount(CurrencyType::Piggy), 0);
}

// The legacy form has exactly one amount. Blank or broken text, a missing or empty list and two
// amounts are passed over, and the energy stays at 100.
TEST_F(EconomyControllerTest, TheLegacyLocalRecordIsReadOnlyWhenWellFormed) {
    for (const char* ignored : {"", "   ", "{not json", R"({"infinityEnergyTime":5})",
                                R"({"currencyAmounts":[1,2]})", R"({"currencyAmounts":[]})"}) {
        wallet->RecreateLocalState(std::string(ignored));
        EXPECT_EQ(E::GetCurrencyAmount(CurrencyType::Energy), 100) << ignored;
    }
    wallet->RecreateLocalState(std::nullopt);
    // Ignored records leave the cloud record's two-amount form to take the starting energy.
    wallet->RecreateCloudState(R"({"currencyAmounts":[7,8]})");
    EXPECT_EQ(E::GetCurrencyAmount(CurrencyType::Energy), 80);
    wallet->RecreateLocalState(R"({"currencyAmounts":[33],"infinityEnergyTime":0})");
    EXPECT_EQ(E::GetCurrencyAmount(CurrencyType::Energy), 33);
    // The energy comes from the remembered legacy record, not from the current balance: above, the
    // same text gave 80 while the balance was 100.
    wallet->RecreateCloudState(R"({"currencyAmounts":[7,8]})");
    EXPECT_EQ(E::GetCurrencyAmount(CurrencyType::Energy), 33);
}

TEST_F(EconomyControllerTest, TheProxyForwards) {
    EXPECT_EQ(economyProxy->GetCurrencyAmount(CurrencyType::Energy), 100);
    economyProxy->AddCurrency(CurrencyType::Coins, 4, "test", false);
    EXPECT_TRUE(economyProxy->SubtractCurrency(CurrencyType::Coins, 1, "test", false));
    economyProxy->presetCurrencyTypeForAddition = CurrencyType::Gems;
    economyProxy->AddPresetCurrency(6);
    EXPECT_EQ(E::GetCurrencyAmount(CurrencyType::Gems), 6);
    EXPECT_EQ(E::GetCurrencyAmount(CurrencyType::Coins), 3);
    int added = 0;
    const auto token = economyProxy->AddOnInfinityEnergyAdd([&] { ++added; });
    economyProxy->AddInfinityEnergy();
    EXPECT_EQ(economyProxy->GetInfinityEnergyDurationIsSeconds(), 30);
    // The token names the handler to take off, so the 5 s grant that follows isn't counted.
    economyProxy->RemoveOnInfinityEnergyAdd(token);
    economyProxy->AddInfinityEnergy(5);
    EXPECT_EQ(added, 1);
    EXPECT_TRUE(economyProxy->IsInfinityEnergy());
    economyProxy->ResetInfinityEnergy();
    EXPECT_FALSE(economyProxy->InfinityEnergyIsNoReset());
}

// The newest wallet wins: it becomes the instance at once, and the earlier one's object is gone
// after the next frame.
TEST_F(EconomyControllerTest, ASecondWalletComponentTakesOver) {
    engine::Ref<engine::GameObject> first = wallet->gameObject();
    EconomyController* second = MakeWallet();
    EXPECT_EQ(EconomyController::instance(), second);
    e.RunFrame(1.0 / 60);
    EXPECT_FALSE(first);
    int times = 0;
    E::onInfinityEnergyTime().Add([&](std::int64_t) { ++times; });
    analytics().Clear();
    E::AddInfinityEnergy(10);
    EXPECT_EQ(analytics().Of("tree").size(), 1u);  // the destroyed component left the event
    EXPECT_EQ(times, 1);
}

}  // namespace
