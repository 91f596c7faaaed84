// The item info panel played with the pointer: items of every kind selected on the board, a sale
// and its undo, chests and a spawner sped up for a free token, gems and a rewarded video, bubbles
// popped both ways, and the shop asked for gems when they run short.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"
#include "app/host/HostOptions.h"

namespace {

// The board's cells on the 1080 x 1920 headless screen (as the board view lays them out).
constexpr double kCell = (1920.0 - 490 - 290 - 32) / 9;

std::string Cell(int x, int y) {
    std::ostringstream s;
    s << "tap " << 540 - 3.5 * kCell + (x + 0.5) * kCell << " " << 1920 - 490 - 16 - (y + 0.5) * kCell
      << "\n";
    return s.str();
}

// The panel's two button slots in the bottom area: the right one (sell, undo, unlock, gems) and
// the video button left of it.
constexpr double kRightX = 724.6, kAdX = 597.2, kButtonsY = 94.1;
const std::string kTapRight = "tap 724.6 94.1\n";
const std::string kTapAd = "tap 597.2 94.1\n";

// The starting board's blocked areas and items go, but for the item of a Hidden cell (1, 2).
std::string EmptyBoardButAHiddenCell() {
    std::string lines = "board-unblock-next\nboard-unblock-next\nboard-unblock-next\n";
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 7; ++x)
            if (x != 1 || y != 2)
                lines += "board-remove " + std::to_string(x) + " " + std::to_string(y) + " Debug\n";
    return lines;
}

std::string Repeat(const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += line;
    return out;
}

// Each button as "name:label".
std::vector<std::string> Buttons(const nlohmann::json& panel) {
    std::vector<std::string> out;
    for (const auto& b : panel["buttons"]) {
        if (b["name"] == "info") continue;
        out.push_back(b["name"].get<std::string>() + ":" + b["label"].get<std::string>());
    }
    return out;
}

bool Contains(const nlohmann::json& rect, double x, double y) {
    return rect[0].get<double>() <= x && x <= rect[0].get<double>() + rect[2].get<double>() &&
           rect[1].get<double>() <= y && y <= rect[1].get<double>() + rect[3].get<double>();
}

}  // namespace

TEST(InfoPanelHeadlessDeathTest, SelectsEveryKindSellsUndoesSpeedsUpPopsAndAsksTheShop) {
    hosttest::DataDir dir;
    const std::string spawnerEmpty = Repeat("board-tap 3 4\n", 8) + "frames 2\n";
    const std::string script =
        "frames 3\nprivacy-popup accept\nwait 4\n" + EmptyBoardButAHiddenCell() +
        "wallet-add Gems 100 test\n"
        "meta-quests 5\n"
        "ads fill rewarded on\n"
        "board-spawn 1 0 0 1\nboard-spawn 9 0 1 1\nboard-spawn 18 0 2 1\nboard-spawn 23 0 3 1\n"
        "board-spawn 22 0 4 1\nboard-spawn 13 0 5 1\nboard-spawn 13 0 6 1\n"
        "board-spawn 13 1 0 4\nboard-spawn 13 1 1 4\nboard-spawn 15 0 3 4\n"
        "board-spawn 1 0 5 4 bubbled\nboard-spawn 1 1 6 4 bubbled\n"
        "dump info-panel\n" +
        // [1..7] the kinds
        Cell(0, 1) + "dump info-panel\n" + Cell(1, 1) + "dump info-panel\n" + Cell(2, 1) +
        "dump info-panel\n" + Cell(3, 1) + "dump info-panel\n" + Cell(4, 1) + "dump info-panel\n" +
        Cell(1, 2) + "dump info-panel\n" +
        // a merge beside it turns the Hidden cell Immovable
        "board-spawn 4 0 1 3\nboard-spawn 4 0 2 3\nboard-drop 2 3 1 3\n" + Cell(1, 2) + "dump info-panel\n" +
        // [8, 9] chest A opened for the free token
        Cell(5, 1) + "dump info-panel\n" + kTapRight + "dump info-panel\n" +
        // [10..12] chest B: its unlock started, then finished for gems
        Cell(6, 1) + "dump info-panel\n" + kTapRight + "dump info-panel\n" + kTapRight + "dump info-panel\n" +
        "dump wallet\n"
        // [13, 14] chest C for a video
        + Cell(0, 4) + kTapRight + "dump info-panel\n" + kTapAd + "ads reward\n" + "dump info-panel\n" +
        // [15, 16] the spawner for its free token, [17, 18] for gems, [19] for a video
        spawnerEmpty + Cell(3, 4) + "frames 2\ndump info-panel\n" + kTapRight + "dump info-panel\n" +
        spawnerEmpty + "dump info-panel\n" + kTapRight + "dump info-panel\ndump wallet\n" + spawnerEmpty +
        kTapAd + "ads reward\ndump info-panel\n" +
        // [20, 21] a bubble popped for gems, [22] one for a video
        Cell(5, 4) + "dump info-panel\n" + kTapRight + "dump info-panel\ndump wallet\n" + Cell(6, 4) +
        kTapAd + "ads reward\ndump info-panel\n" +
        // [23, 24] a sale and its undo
        Cell(0, 1) + kTapRight + "dump info-panel\ndump wallet\n" + kTapRight +
        "dump info-panel\ndump wallet\n" +
        // [25] too few gems for chest D
        "wallet-subtract Gems 84 test\n" + Cell(1, 4) + kTapRight + kTapRight + "dump info-panel\n" +
        "dump board\ndump ads\nscreenshot " + (dir.path / "panel.png").string() + "\n";
    tolvanne::host::HostOptions options;
    const auto lines = hosttest::RunHeadlessGame(dir, script, options);
    const auto panels = hosttest::DumpsOf(lines, "infoPanel");
    const auto wallets = hosttest::DumpsOf(lines, "wallet");
    ASSERT_EQ(panels.size(), 26u);
    ASSERT_EQ(wallets.size(), 5u);

    struct Shown {
        std::string state, title, description;
        nlohmann::json action;
        std::vector<std::string> buttons;
    };
    const auto expect = [&](std::size_t i, const Shown& s) {
        SCOPED_TRACE(i);
        const auto& p = panels[i];
        EXPECT_EQ(p["state"], s.state);
        EXPECT_EQ(p["title"], s.title);
        EXPECT_EQ(p["description"], s.description);
        EXPECT_EQ(p["actionLine"], s.action);
        EXPECT_EQ(Buttons(p), s.buttons);
    };
    const nlohmann::json none;
    expect(0, {"NONE", "", "Tap an item on the board to see what it does.", none, {}});
    expect(1,
           {"ITEM_BASIC", "Seed Level 1", "Merge two to make Sprout.", "Sell it for coins", {"sell:Sell 1"}});
    expect(2, {"ITEM_CONSUMABLE",
               "Energy Level 1",
               "Tap it to collect 5 Energy. Merge two to make Battery.",
               none,
               {}});
    expect(
        3,
        {"ITEM_BASIC", "Level-up wand Level 1", "Merge two to make Golden wand.", "Sell it for coins", {}});
    expect(
        4,
        {"CHEST_OPENED", "Wooden crate", "A crate of goods. Tap it to unpack it.", "Sell it for coins", {}});
    expect(5, {"CHEST_OPENED", "Picnic basket", "Open! Tap it to take out what is inside.", none, {}});
    expect(6, {"BLOCKED", "", "A secret item. Merge something next to it to reveal it.", none, {}});
    expect(7, {"BLOCKED",
               "Apple Level 3",
               "Merge two to make Pear. It stays in place until you merge it.",
               none,
               {}});
    // The info button sits on every shown item but a secret one.
    EXPECT_EQ(panels[1]["buttons"].back()["name"], "info");
    EXPECT_TRUE(panels[6]["buttons"].empty());

    expect(8, {"CHEST_LOCKED",
               "Wooden box",
               "Locked. Open it to see what is inside.",
               "Start opening it",
               {"unlock:Free"}});
    expect(9, {"CHEST_OPENED", "Wooden box", "Open! Tap it to take out what is inside.", none, {}});
    expect(10, {"CHEST_LOCKED",
                "Wooden box",
                "Locked. Open it to see what is inside.",
                "Start opening it",
                {"unlock:5m"}});
    expect(11, {"CHEST_UNLOCKING",
                "Wooden box",
                "Merge two to make Iron box. It is opening.",
                "5m 00s",
                {"forDiamonds:12", "forAd:Video"}});
    EXPECT_TRUE(panels[11]["countdown"].get<bool>());
    expect(12, {"CHEST_OPENED", "Wooden box", "Open! Tap it to take out what is inside.", none, {}});
    EXPECT_EQ(wallets[0]["gems"], 125 - 12);
    expect(13, {"CHEST_UNLOCKING",
                "Iron box",
                "Merge two to make Silver case. It is opening.",
                "15m 00s",
                {"forDiamonds:24", "forAd:Video"}});
    expect(14, {"CHEST_OPENED", "Iron box", "Open! Tap it to take out what is inside.", none, {}});
    EXPECT_EQ(panels[14]["adsWatched"], 1);

    // The garden shed runs dry in its 8 taps (the toolbox outlasts a full energy bar); empty, it
    // recharges for 900 s: 6 gems per started 4 minutes.
    const std::string spawner =
        "Tap it for new items. Makes flowers and vegetables. Merge two to make Greenhouse.";
    // Recharging, with a free token or not: what it does now and its time left, counting down.
    const std::string recharging = spawner + " Recharging. Speed it up?";
    expect(15, {"SPAWNER_RECHARGING", "Garden shed Level 1", recharging, "14m 59s", {"forDiamonds:Free"}});
    EXPECT_TRUE(panels[15]["countdown"].get<bool>());
    expect(16, {"SPAWNER_READY", "Garden shed Level 1", spawner, none, {}});
    expect(17, {"SPAWNER_RECHARGING",
                "Garden shed Level 1",
                recharging,
                "14m 59s",
                {"forDiamonds:24", "forAd:Video"}});
    EXPECT_TRUE(panels[17]["countdown"].get<bool>());
    expect(18, {"SPAWNER_READY", "Garden shed Level 1", spawner, none, {}});
    EXPECT_EQ(wallets[1]["gems"], 113 - 24);
    expect(19, {"SPAWNER_READY", "Garden shed Level 1", spawner, none, {}});
    EXPECT_EQ(panels[19]["adsWatched"], 2);

    const std::string bubble = "Merge two to make Sprout. Pop the bubble before it bursts to keep the item!";
    expect(
        20,
        {"ITEM_BASIC", "Seed Level 1", bubble, panels[20]["actionLine"], {"forDiamonds:5", "forAd:Video"}});
    // The bubble's seconds left as its timer ticks.
    EXPECT_TRUE(panels[20]["actionLine"] == "58s" || panels[20]["actionLine"] == "59s")
        << panels[20]["actionLine"];
    expect(21,
           {"ITEM_BASIC", "Seed Level 1", "Merge two to make Sprout.", "Sell it for coins", {"sell:Sell 1"}});
    EXPECT_EQ(wallets[2]["gems"], 89 - 5);
    expect(
        22,
        {"ITEM_BASIC", "Sprout Level 2", "Merge two to make Potato.", "Sell it for coins", {"sell:Sell 2"}});
    EXPECT_EQ(panels[22]["adsWatched"], 3);

    expect(23, {"NONE", "", "Sold! Changed your mind?", "Undo the sale", {"undo:Undo"}});
    expect(24,
           {"ITEM_BASIC", "Seed Level 1", "Merge two to make Sprout.", "Sell it for coins", {"sell:Sell 1"}});
    // The sale paid its coin and the undo took it back.
    EXPECT_EQ(wallets[3]["coins"].get<int>(), wallets[4]["coins"].get<int>() + 1);

    expect(25, {"CHEST_UNLOCKING",
                "Iron box",
                "Merge two to make Silver case. It is opening.",
                "15m 00s",
                {"forDiamonds:24", "forAd:Video"}});
    EXPECT_EQ(panels[25]["shop"]["lastSection"], 1);
    EXPECT_EQ(panels[25]["shop"]["requests"], 1);

    // The taps' points lie on the buttons the dumps show.
    for (const auto& b : panels[11]["buttons"]) {
        if (b["name"] == "forDiamonds") {
            EXPECT_TRUE(Contains(b["rect"], kRightX, kButtonsY));
        } else if (b["name"] == "forAd") {
            EXPECT_TRUE(Contains(b["rect"], kAdX, kButtonsY));
        }
    }
    const auto board = hosttest::DumpsOf(lines, "board").back();
    EXPECT_EQ(board["freeChestTokens"], 0);
    EXPECT_EQ(board["freeSpawnerTokens"], 0);
    const auto ads = hosttest::DumpsOf(lines, "ads").back();
    std::vector<std::string> videos;
    for (const auto& r : ads["client"]["requests"])
        if (r["kind"] == "rewarded" && r["action"] == "show") videos.push_back(r["placement"]);
    EXPECT_EQ(videos, (std::vector<std::string>{"chestUnlock", "itemInfoSpeedUp", "bubblePop"}));
    EXPECT_TRUE(std::filesystem::exists(dir.path / "panel.png"));

    const std::string log = hosttest::LogOf(dir);
    EXPECT_NE(log.find("[IAPShop] Open shop section 1"), std::string::npos);
    // The panel's reports on both channels: the videos, the pops and the gems spent.
    std::map<std::string, int> reports;
    for (const auto& line : hosttest::AnalyticsLinesOf(dir))
        if (line.contains("name") && line.contains("channel"))
            ++reports[line["channel"].get<std::string>() + " " + line["name"].get<std::string>()];
    // Two videos reported (the chest's payout, the bubble's request), two pops, three gem payments;
    // the board analytics' own reports of the spawns, the sale and the consumed items share the
    // currency events (the panel's exact ones are counted by its unit tests).
    EXPECT_EQ(reports["custom ad"], 2);
    EXPECT_EQ(reports["custom bubble_unlock"], 2);
    EXPECT_GE(reports["custom currency_spent"], 3);
    EXPECT_GE(reports["custom currency_balance"], 1);
    EXPECT_GE(reports["custom virtualCurrencyPayment"], 1);
    EXPECT_EQ(reports["analytics gameplay_bubble_removal"], 2);
    EXPECT_GE(reports["analytics economy_hub"], 1);
}
