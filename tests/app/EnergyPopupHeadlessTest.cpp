// The out-of-energy popup end to end: a spawner tapped without energy opens it, energy is bought
// for gems and for a rewarded video of the ads stand-in, and with too few gems the shop opens and
// the popup goes without leaving its back command; the board's reports reach analytics.jsonl.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"

namespace {

using hosttest::AnalyticsLinesOf;
using hosttest::DataDir;
using hosttest::DumpsOf;
using hosttest::RunHeadlessGame;

// The board's cells on the 1080 x 1920 screen (origin bottom left) under the 490-unit top margin.
constexpr double kCell = (1920.0 - 490 - 290 - 32) / 9;

// Columns are centred on x = 540 with 3.5 cells to the left of it, and rows count downward from
// the board's top while screen y grows upward, so y is subtracted. With kCell about 123.11, cell
// (3, 3) gives 540 and 1414 - 3.5 * 123.11 = 983.11.
std::string Point(int x, int y) {
    std::ostringstream s;
    s << 540 - 3.5 * kCell + (x + 0.5) * kCell << " " << 1920 - 490 - 16 - (y + 0.5) * kCell;
    return s.str();
}

// The popup's buttons.
struct Button {
    // Path of the button's object in the scene dump, by which the test finds its rectangle.
    const char* path;
    // A fixed screen point for the tap, origin bottom left. The first test checks that it lies
    // inside the rectangle dumped for the path, so a layout change fails there with a clear cause.
    double x, y;
    // Ends with a newline, so the result can be joined straight to the next script command.
    std::string Tap() const { return "tap " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
};
// The path also serves as the parent of the gem icon's path in the title test.
const Button kGems{"OutOfEnergyPopup/Content/ForDiamondsOption/ForDiamondsButton", 312, 716};
const Button kVideo{"OutOfEnergyPopup/Content/ForAdsOption/ForAdsButton", 768, 716};

// Expects a dump that still has its "scenes" key and returns the first object with exactly this
// path, or null. The pointer goes into the dump passed in, so the dump must outlive it.
const nlohmann::json* Object(const nlohmann::json& sceneDump, const std::string& path) {
    for (const auto& scene : sceneDump["scenes"])
        for (const auto& o : scene["objects"])
            if (o["path"] == path) return &o;
    return nullptr;
}

// Custom events carry their parameters as a list of key and value entries, hence the search
// instead of a lookup by key. Returns null when the key is absent.
const nlohmann::json* Param(const nlohmann::json& parameters, const std::string& key) {
    for (const auto& p : parameters)
        if (p["key"] == key) return &p;
    return nullptr;
}

// "name key=value ..." of the custom events of these names, in the order sent.
std::vector<std::string> Custom(const DataDir& dir, const std::vector<std::string>& names,
                                const std::vector<std::string>& keys) {
    // The file is read line by line and filtered by name, so the result keeps the order of sending
    // across different events. That lets one comparison check both the content and the sequence.
    std::vector<std::string> out;
    for (const auto& l : AnalyticsLinesOf(dir)) {
        if (l["channel"] != "custom") continue;
        // A currency payment is recognised by its report kind and gets the made-up name "payment";
        // its "name" field is not read.
        const std::string name =
            l["report"] == "virtualCurrencyPayment" ? "payment" : l["name"].get<std::string>();
        if (std::find(names.begin(), names.end(), name) == names.end()) continue;
        std::string line = name;
        // Parameters come out in the order of the keys argument, not of the event, and missing
        // ones are skipped. dump() keeps JSON quoting, so a string shows as source="energy_buy"
        // and a number as amount=100.
        for (const auto& key : keys)
            if (const auto* p = Param(l["parameters"], key)) line += " " + key + "=" + (*p)["value"].dump();
        // Resources follow the parameters: a payment of 10 gems ends in gem=10, one paid by a
        // video in ad=1.
        if (l.contains("resources"))
            for (const auto& r : l["resources"])
                line += " " + r["key"].get<std::string>() + "=" + r["value"].dump();
        out.push_back(line);
    }
    return out;
}

// One run plays three openings of the popup: a purchase for gems, a purchase for a video, and a
// purchase refused for lack of gems. Energy is brought back to exactly 0 before each, since the
// spawner has to refuse the tap for the popup to open.
TEST(EnergyPopupHeadlessDeathTest, ASpawnerWithoutEnergyOpensThePopupAndEnergyIsBoughtBothWays) {
    DataDir dir("tolvanne-energy");
    const std::string shot = (dir.path / "energy-popup.png").string();
    const std::string tapSpawner = "tap " + Point(3, 3) + "\n";
    // Energy goes 100 - 100 = 0, + 100 for gems, - 100 = 0, + 20 for the video, - 1 for the
    // board-tap spawn, - 19 = 0. Gems go 25 - 10 = 15, then - 15 = 0, which leaves the last
    // purchase unpayable. The final dumps follow the gems tap without a wait, because the popup
    // must already be hidden then. Changing a price or reward means changing the subtracted
    // amounts too.
    const auto dumps = RunHeadlessGame(dir, "frames 3\nprivacy-popup accept\nwait 4\n" +
                                                hosttest::EmptyStartingBoardScript() +
                                                "analytics switches\n"
                                                "meta-quests 3\n"
                                                "ads fill rewarded on\n"
                                                "board-spawn 14 0 3 3\n"
                                                "dump wallet\n"
                                                "wallet-subtract Energy 100 script\n" +
                                                tapSpawner + tapSpawner +
                                                "wait 1\n"
                                                "dump energy-popup\n"
                                                "dump scene\n"
                                                "screenshot " +
                                                shot + "\n" + kGems.Tap() +
                                                "wait 1\n"
                                                "dump energy-popup\n"
                                                "dump wallet\n"
                                                "wallet-subtract Energy 100 script\n" +
                                                tapSpawner + "wait 1\n" + kVideo.Tap() +
                                                "ads reward\n"
                                                "wait 1\n"
                                                "dump energy-popup\n"
                                                "dump wallet\n"
                                                "board-tap 3 3\n"
                                                "wallet-subtract Energy 19 script\n"
                                                "wallet-subtract Gems 15 script\n" +
                                                tapSpawner + "wait 1\n" + kGems.Tap() +
                                                "dump energy-popup\n"
                                                "dump back-stack\n"
                                                "dump wallet\n"
                                                "wait 1\n");
    const auto popup = DumpsOf(dumps, "energyPopup");
    const auto wallet = DumpsOf(dumps, "wallet");
    // Exact counts come first, because the checks below index the dumps by their place in the
    // script. Wallet 0 is the untouched start, 1 follows the gems, 2 the video and 3 the refused
    // purchase.
    ASSERT_EQ(popup.size(), 4u);
    ASSERT_EQ(wallet.size(), 4u);
    EXPECT_EQ(wallet[0]["energy"], 100);
    EXPECT_EQ(wallet[0]["gems"], 25);

    // Opened by the refused tap, with both offers.
    const auto& opened = popup[0];
    EXPECT_TRUE(opened["open"].get<bool>());
    EXPECT_TRUE(opened["visible"].get<bool>());
    EXPECT_TRUE(opened["backCommand"].get<bool>());
    // The labels are compared as a whole object, so an extra or missing label fails as well as a
    // wrong one.
    EXPECT_EQ(
        opened["labels"],
        (nlohmann::json{{"energy", "0/100"}, {"price", "10"}, {"gemsReward", "100"}, {"videoReward", "20"}}));
    EXPECT_EQ(opened["options"], (nlohmann::json{{"gems", true}, {"video", true}}));
    EXPECT_FALSE(opened["tutorialMode"].get<bool>());
    EXPECT_TRUE(opened["glow"].get<bool>());
    // The script's taps hit the buttons.
    const auto scenes = DumpsOf(dumps, "scenes");
    ASSERT_EQ(scenes.size(), 1u);
    for (const Button& b : {kGems, kVideo}) {
        SCOPED_TRACE(b.path);
        // DumpsOf hands back the value under the key, while Object looks for the key itself, so
        // the scene list is wrapped again.
        nlohmann::json sceneDump = {{"scenes", scenes[0]}};
        const auto* o = Object(sceneDump, b.path);
        ASSERT_NE(o, nullptr);
        // The rectangle is left, bottom, width, height. The comparisons are strict: a point on the
        // edge does not count as inside.
        const auto& r = (*o)["rect"];
        EXPECT_GT(b.x, r[0].get<double>());
        EXPECT_LT(b.x, r[0].get<double>() + r[2].get<double>());
        EXPECT_GT(b.y, r[1].get<double>());
        EXPECT_LT(b.y, r[1].get<double>() + r[3].get<double>());
    }
    EXPECT_TRUE(std::filesystem::exists(shot));

    // Gems: 10 taken, 100 energy given, closed, the glow off.
    EXPECT_FALSE(popup[1]["open"].get<bool>());
    EXPECT_FALSE(popup[1]["backCommand"].get<bool>());
    EXPECT_FALSE(popup[1]["glow"].get<bool>());
    EXPECT_EQ(wallet[1]["gems"], 15);
    EXPECT_EQ(wallet[1]["energy"], 100);
    // The video: 20 energy, gems untouched.
    EXPECT_FALSE(popup[2]["open"].get<bool>());
    EXPECT_EQ(wallet[2]["gems"], 15);
    EXPECT_EQ(wallet[2]["energy"], 20);
    // Too few gems: the shop opens, the popup hides at once with its back command.
    EXPECT_FALSE(popup[3]["open"].get<bool>());
    EXPECT_FALSE(popup[3]["visible"].get<bool>());
    EXPECT_FALSE(popup[3]["backCommand"].get<bool>());
    const auto stack = DumpsOf(dumps, "backStack");
    ASSERT_EQ(stack.size(), 1u);
    // An empty stack shows that the hidden popup left nothing behind for the back key to act on.
    EXPECT_TRUE(stack[0]["commands"].empty());
    EXPECT_EQ(wallet[3]["gems"], 0);
    EXPECT_EQ(wallet[3]["energy"], 0);
    EXPECT_NE(hosttest::LogOf(dir).find("[IAPShop] Open shop section 1"), std::string::npos);

    // The whole sequence is pinned. The two taps in a row at the first opening report
    // buy_energy_shown once, and the third opening has no payment after it because the purchase
    // was refused. The balance of 0 is the energy before the grant, and the gameplay_spawn payment
    // of 1 energy comes from the board-tap between the second and third openings.
    EXPECT_EQ(Custom(dir, {"buy_energy_shown", "ad", "energy_refilled", "payment"},
                     {"source", "ad_source", "ad_fail", "option", "balance", "amount", "purchaseId",
                      "purchaseAmount"}),
              (std::vector<std::string>{
                  R"(buy_energy_shown source="spawn_attempt")",
                  R"(payment purchaseId="energy_refill" purchaseAmount=100 gem=10)",
                  R"(energy_refilled source="energy_buy" option="gem" balance=0 amount=100)",
                  R"(buy_energy_shown source="spawn_attempt")",
                  R"(ad ad_source="RV_Energy" ad_fail=false)",
                  R"(payment purchaseId="energy_refill" purchaseAmount=20 ad=1)",
                  R"(energy_refilled source="energy_for_ad" option="rv" balance=0 amount=20)",
                  R"(payment purchaseId="gameplay_spawn" purchaseAmount=1 energy=1)",
                  R"(buy_energy_shown source="spawn_attempt")",
              }));
    // Both grants' trees on the app-analytics channel.
    std::vector<std::string> refills;
    // On this channel the parameters are an object looked up by key and their values are strings,
    // unlike the lists of the custom channel. The event name is also spelled differently there, so
    // the two filters cannot share a name.
    for (const auto& l : AnalyticsLinesOf(dir))
        if (l["channel"] == "analytics" && l["name"] == "energy_refil")
            refills.push_back(l["parameters"]["currency_type"]["value"].get<std::string>() + " " +
                              l["parameters"]["quantity"]["value"].get<std::string>());
    EXPECT_EQ(refills, (std::vector<std::string>{"hard_currency 0", "ad 0"}));
    // The spawn the bought energy paid for, on both channels.
    EXPECT_EQ(Custom(dir, {"spawner"}, {"spawner_id"}),
              std::vector<std::string>{R"(spawner spawner_id="14:0")"});
    // The same spawner is written 14_0 here and 14:0 on the custom channel. Counting, rather than
    // just finding, catches a spawn reported twice.
    int spawnTrees = 0;
    for (const auto& l : AnalyticsLinesOf(dir))
        if (l["channel"] == "analytics" && l["name"] == "gameplay_spawn" &&
            l["parameters"]["spawner_id"]["value"] == "14_0")
            ++spawnTrees;
    EXPECT_EQ(spawnTrees, 1);
}

// The energy button opens the popup at any energy: its title says "Out of energy" only while
// energy is low (at most the glow's threshold, 10), and its price shows the gem beside the number.
TEST(EnergyPopupHeadlessDeathTest, TheTitleFitsTheEnergyAtTheOpeningAndThePriceShowsTheGem) {
    DataDir dir("tolvanne-energy-title");
    struct Case {
        int energy;
        const char* title;
    };
    // Keep the energies in ascending order, because the script below can only add. The values sit
    // on both sides of the two limits: 10 and 11 around the title's threshold, 100 and 101 around
    // the full amount.
    const Case cases[] = {{0, "Out of energy"},
                          {10, "Out of energy"},
                          {11, "More energy"},
                          {100, "More energy"},
                          {101, "More energy"}};
    // The starting 100 energy, set to each case's before the energy button opens the popup.
    std::string script = "frames 3\nprivacy-popup accept\nwait 4\nwallet-subtract Energy 100 test\n";
    // Tracks what the wallet holds after the script so far, starting at 0 once the initial 100 is
    // taken. The steps added are 10, 1, 89 and 1; the first case needs none.
    int energy = 0;
    for (const Case& c : cases) {
        if (c.energy > energy) script += "wallet-add Energy " + std::to_string(c.energy - energy) + " test\n";
        energy = c.energy;
        // Escape closes the popup before the next round, so that each tap on the energy button
        // makes a new opening and the title is chosen afresh for the new energy.
        script += "tap 377 1825\nwait 0.5\ndump energy-popup\ndump scene\nkey Escape\nwait 0.5\n";
    }
    const auto lines = RunHeadlessGame(dir, script);
    const auto popups = DumpsOf(lines, "energyPopup");
    std::vector<nlohmann::json> scenes;
    // Whole lines are kept here instead of DumpsOf values, since Object needs the "scenes" key.
    for (const auto& l : lines)
        if (l.contains("scenes")) scenes.push_back(l);
    ASSERT_EQ(popups.size(), std::size(cases));
    ASSERT_EQ(scenes.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].energy);
        EXPECT_TRUE(popups[i]["open"].get<bool>());
        // Energy above the maximum is shown as it is: the last case reads 101/100.
        EXPECT_EQ(popups[i]["labels"]["energy"], std::to_string(cases[i].energy) + "/100");
        // Collects the text of whichever title objects are visible. Comparing with a list of one
        // fails when both titles show, when neither does, or when the wrong one does.
        std::vector<std::string> titles;
        for (const char* name : {"Title", "MoreEnergyTitle"}) {
            const auto* title = Object(scenes[i], std::string("OutOfEnergyPopup/Content/") + name);
            if (title && (*title)["activeInHierarchy"].get<bool>()) titles.push_back((*title)["text"]);
        }
        EXPECT_EQ(titles, std::vector<std::string>{cases[i].title});
        const auto* gem = Object(scenes[i], std::string(kGems.path) + "/GemIcon");
        // The null check comes first, so a missing icon fails the expectation with a message
        // instead of crashing the test.
        EXPECT_TRUE(gem && (*gem)["sprite"] == "icon_gem" && (*gem)["activeInHierarchy"].get<bool>())
            << (gem ? gem->dump() : "no gem picture");
    }
}

}  // namespace
