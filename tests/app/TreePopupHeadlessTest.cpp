// The item-tree popup end to end: a board item's info button opens the chain with the asked level
// selected and the arrows breaking at the row ends; the back key closes it and an opening during
// the close is ignored; a basket shows what it gives, a booster its panel, an offered item its
// preview, and the longest sample chain fits the screen. The script commands' words are checked
// on their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessRunSupport.h"
#include "app/script/HostScript.h"

namespace {

using hosttest::DumpsOf;

// The board's cells on the 1080 x 1920 headless screen (as the board view lays them out).
constexpr double kCell = (1080.0 - 32) / 7;

std::string Cell(int x, int y) {
    std::ostringstream s;
    s << "tap " << 540 - 3.5 * kCell + (x + 0.5) * kCell << " " << 1920 - 250 - 16 - (y + 0.5) * kCell
      << "\n";
    return s.str();
}

struct Point {
    double x, y;
};
// The info panel's info button and the popup's close button; checked against the dumped rects.
constexpr Point kInfo{761, 250};
constexpr Point kClose{922, 1524};

std::string Tap(Point p) {
    std::ostringstream s;
    s << "tap " << p.x << " " << p.y << "\n";
    return s.str();
}

bool Inside(const nlohmann::json& rect, Point p) {
    if (!rect.is_array()) return false;
    const double x = rect[0], y = rect[1], w = rect[2], h = rect[3];
    return p.x > x && p.x < x + w && p.y > y && p.y < y + h;
}

const nlohmann::json& BelowShop(const nlohmann::json& dump) {
    return dump["popups"][0];
}

std::vector<nlohmann::json> Field(const nlohmann::json& popup, const char* name) {
    std::vector<nlohmann::json> out;
    for (const auto& cell : popup["cells"]) out.push_back(cell[name]);
    return out;
}

TEST(TreePopupHeadlessDeathTest, InfoButtonOpensTheChainBackKeyClosesAndBasketsBoostersAndOffersShow) {
    hosttest::DataDir dir;
    const std::string chain = (dir.path / "chain.png").string();
    const std::string chest = (dir.path / "chest.png").string();
    const std::string script =
        "frames 3\nprivacy-popup accept\nwait 4\n" + hosttest::EmptyStartingBoardScript() +
        // A carrot merged from two radishes (both marked seen), a basket and a booster.
        "board-spawn 1 2 0 0\nboard-spawn 1 2 1 0\nboard-drop 1 0 0 0\nboard-spawn 22 1 3 0\n"
        "board-spawn 19 0 4 0\ndump tree-popup\n" +
        // [0] the carrot's info: its chain
        Cell(0, 0) + "dump info-panel\n" + Tap(kInfo) + "wait 1\ndump tree-popup\nscreenshot " + chain +
        "\n" +
        // [1] closing: an opening meanwhile is ignored; [2] closed
        "key Escape\nframes 2\ntree-popup show 22 1\ndump tree-popup\nwait 1\ndump tree-popup\n"
        // [3] a basket
        "tree-popup show 22 1\nwait 1\ndump tree-popup\nscreenshot " +
        chest +
        "\nkey Escape\nwait 1\n"
        // [4] a booster, closed with its X
        "tree-popup show 19 0\nwait 1\ndump tree-popup\n" +
        Tap(kClose) +
        "wait 1\n"
        // [5] an offered item (the carrot, discovered) opened from level 1; [6] the offer ends
        "flash-sale offer 1 3 1 6\ntree-popup show 1 0\nwait 1\ndump tree-popup\nflash-sale off\nwait 1\n"
        "dump tree-popup\nkey Escape\nwait 1\n"
        // [7] the longest sample chain over the shop's side
        "tree-popup show 8 5 AboveShop\nwait 1\ndump tree-popup\n";
    const auto lines = hosttest::RunHeadlessGame(dir, script);
    const auto dumps = DumpsOf(lines, "treePopup");
    const auto panels = DumpsOf(lines, "infoPanel");
    ASSERT_EQ(dumps.size(), 9u);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_FALSE(BelowShop(dumps[0])["open"]);
    bool infoFound = false;
    for (const auto& b : panels[0]["buttons"])
        if (b["name"] == "info") infoFound = Inside(b["rect"], kInfo);
    EXPECT_TRUE(infoFound) << panels[0]["buttons"].dump();

    // The chain of the carrot (level 3 of 8): four to a row, the carrot selected, the levels not
    // seen this run behind their label.
    const auto& open = BelowShop(dumps[1]);
    EXPECT_TRUE(open["open"]);
    EXPECT_EQ(open["item"], (nlohmann::json{1, 3}));
    EXPECT_EQ(open["title"], "Vegetables");
    EXPECT_EQ(open["panel"], "chain");
    EXPECT_EQ(open["spawner"], "item_0_0");
    EXPECT_TRUE(open["shopButton"]);
    EXPECT_TRUE(open["backCommand"]);
    EXPECT_EQ(open["columns"], 4);
    EXPECT_EQ(Field(open, "label"), (std::vector<nlohmann::json>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(Field(open, "arrow"),
              (std::vector<nlohmann::json>{true, true, true, false, true, true, true, false}));
    EXPECT_EQ(Field(open, "selected"),
              (std::vector<nlohmann::json>{false, false, false, true, false, false, false, false}));
    for (int level : {2, 3}) EXPECT_EQ(open["cells"][level]["picture"], "item_1_" + std::to_string(level));
    for (int level : {4, 5, 6, 7}) {
        EXPECT_TRUE(open["cells"][level]["undiscovered"]) << level;
        EXPECT_TRUE(open["cells"][level]["picture"].is_null()) << level;
    }
    EXPECT_TRUE(Inside(open["closeRect"], kClose)) << open["closeRect"].dump();

    // Closing: the opening in between changed nothing; then closed.
    EXPECT_TRUE(BelowShop(dumps[2])["open"]);
    EXPECT_FALSE(BelowShop(dumps[2])["backCommand"]);
    EXPECT_EQ(BelowShop(dumps[2])["item"], (nlohmann::json{1, 3}));
    EXPECT_FALSE(BelowShop(dumps[3])["open"]);
    EXPECT_TRUE(BelowShop(dumps[3])["canBeOpened"]);
    EXPECT_TRUE(BelowShop(dumps[3])["cells"].empty());
    EXPECT_EQ(BelowShop(dumps[3])["alpha"], 0);

    // The basket: what it gives, pictures only.
    const auto& basket = BelowShop(dumps[4]);
    EXPECT_EQ(basket["panel"], "basket");
    EXPECT_EQ(basket["basketPicture"], "item_22_1");
    EXPECT_TRUE(basket["spawner"].is_null());
    EXPECT_FALSE(basket["shopButton"]);
    EXPECT_EQ(Field(basket, "picture"),
              (std::vector<nlohmann::json>{"item_1_0", "item_2_0", "item_3_0", "item_4_0"}));
    EXPECT_EQ(Field(basket, "label"), std::vector<nlohmann::json>(4, nullptr));
    EXPECT_EQ(Field(basket, "arrow"), std::vector<nlohmann::json>(4, false));

    EXPECT_EQ(BelowShop(dumps[5])["boosterPanel"], "Split");
    EXPECT_EQ(BelowShop(dumps[5])["title"], "Splitting shears");

    // The offered carrot: its sale badge and the preview; the pumpkin is not discovered.
    const auto& offered = BelowShop(dumps[6]);
    EXPECT_TRUE(offered["flashSalePreview"]);
    EXPECT_EQ(offered["flashSaleItems"], (nlohmann::json{{1, 3}, {1, 6}}));
    std::vector<nlohmann::json> sale, preview;
    for (const auto& cell : offered["cells"]) {
        (cell["preview"] ? preview : sale).push_back(cell["preview"] ? cell["level"] : cell["sale"]);
    }
    EXPECT_EQ(sale, (std::vector<nlohmann::json>{false, false, false, true, false, false, false, false}));
    EXPECT_EQ(preview, std::vector<nlohmann::json>{3});
    EXPECT_FALSE(BelowShop(dumps[7])["flashSalePreview"]);
    EXPECT_EQ(BelowShop(dumps[7])["cells"].size(), 8u);

    // Twelve levels over the shop's side, every cell on screen.
    const auto& longest = dumps[8]["popups"][1];
    EXPECT_TRUE(longest["open"]);
    EXPECT_EQ(longest["title"], "Pottery");
    ASSERT_EQ(longest["cells"].size(), 12u);
    for (const auto& cell : longest["cells"]) {
        const auto& r = cell["rect"];
        EXPECT_GE(r[0].get<double>(), 0);
        EXPECT_GE(r[1].get<double>(), 0);
        EXPECT_LE(r[0].get<double>() + r[2].get<double>(), 1080);
        EXPECT_LE(r[1].get<double>() + r[3].get<double>(), 1920);
    }
    EXPECT_TRUE(std::filesystem::exists(chain));
    EXPECT_TRUE(std::filesystem::exists(chest));
}

TEST(TreePopupScript, ReadsTheItemTreeAndFlashSaleCommands) {
    const auto s = tolvanne::host::ParseScript(
        "tree-popup show 1 3\ntree-popup show 8 5 AboveShop\nflash-sale offer 1 3 2 4\nflash-sale off\ndump "
        "tree-popup\n");
    ASSERT_TRUE(s.errors.empty()) << s.errors.front();
    ASSERT_EQ(s.commands.size(), 5u);
    EXPECT_EQ(s.commands[0].verb(), "tree-popup");
    EXPECT_EQ(s.commands[0].numbers, (std::vector<long long>{1, 3}));
    EXPECT_EQ(s.commands[0].text, "BelowShop");
    EXPECT_EQ(s.commands[1].text, "AboveShop");
    EXPECT_EQ(s.commands[2].verb(), "flash-sale");
    EXPECT_EQ(s.commands[2].numbers, (std::vector<long long>{1, 3, 2, 4}));
    EXPECT_EQ(s.commands[3].text, "off");
    EXPECT_EQ(s.commands[4].verb(), "dump tree-popup");
    for (const char* bad :
         {"tree-popup show 1\n", "tree-popup open 1 2\n", "tree-popup show 1 2 Sideways\n",
          "tree-popup show a 2\n", "flash-sale offer 1\n", "flash-sale offer 1 2 3\n", "flash-sale on\n"})
        EXPECT_EQ(tolvanne::host::ParseScript(bad).errors.size(), 1u) << bad;
}

}  // namespace
