#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app/HeadlessRunSupport.h"

namespace {

using hosttest::DataDir;
using hosttest::DumpsOf;
using hosttest::LogOf;
using hosttest::RunHeadlessGame;

const nlohmann::json* CounterOf(const nlohmann::json& hud, const std::string& name) {
    for (const auto& counter : hud["counters"])
        if (counter["name"] == name) return &counter;
    return nullptr;
}

std::string Label(const nlohmann::json& hud, const std::string& name) {
    const nlohmann::json* counter = CounterOf(hud, name);
    return counter ? (*counter)["label"].get<std::string>() : "<no " + name + ">";
}

// One run: the counters follow spending and gaining (counting, then the amount), the countdown
// follows the energy period and infinite energy, the badge's hint, and the panel's buttons.
TEST(HudHeadlessDeathTest, TheTopPanelFollowsTheWalletTheEnergyAndTheButtons) {
    DataDir dir("tolvanne-hud");
    const std::string shot = (dir.path / "hud.png").string();
    const auto lines = RunHeadlessGame(dir, "frames 3\nprivacy-popup accept\nwait 4\n" +
                                                hosttest::EmptyStartingBoardScript() +
                                                "dump hud\n"
                                                "dump wallet\n"
                                                "wallet-subtract Coins 40 shop\n"
                                                "dump hud\n"
                                                "frames 20\n"
                                                "wallet-add Gems 7 reward\n"
                                                "dump hud\n"
                                                "wait 2\n"
                                                "dump hud\n"
                                                "dump wallet\n"
                                                "wallet-infinity 30\n"
                                                "wait 1.5\n"
                                                "dump hud\n"
                                                "wait 30\n"
                                                "dump hud\n"
                                                "board-spawn 14 0 3 3\n"
                                                "board-tap 3 3\n"
                                                "wait 2\n"
                                                "dump hud\n"
                                                "dump wallet\n"
                                                "tap 80 1825\n"
                                                "dump hud\n"
                                                "screenshot " +
                                                shot +
                                                "\n"
                                                "tap 1015 1825\n"
                                                "dump settings\n"
                                                "key Escape\n"
                                                "wait 0.5\n"
                                                "dump settings\n"
                                                "tap 917 1825\n"
                                                "wait 1.5\n"
                                                "tap 917 1825\n"
                                                "dump hud\n");
    const auto huds = DumpsOf(lines, "hud");
    const auto wallets = DumpsOf(lines, "wallet");
    ASSERT_EQ(huds.size(), 9u);
    ASSERT_EQ(wallets.size(), 3u);

    // At the start every counter shows its balance; the buttons are up, no countdown, level 1.
    const auto& start = huds[0];
    EXPECT_EQ(Label(start, "EnergyCounter"), std::to_string(wallets[0]["energy"].get<long long>()));
    EXPECT_EQ(Label(start, "CoinsCounter"), std::to_string(wallets[0]["coins"].get<long long>()));
    EXPECT_EQ(Label(start, "GemsCounter"), std::to_string(wallets[0]["gems"].get<long long>()));
    EXPECT_EQ(start["buttons"], (nlohmann::json{{"settings", true}, {"energy", true}, {"gems", true}}));
    EXPECT_EQ(start["countdown"]["alpha"], 0);
    EXPECT_EQ(start["level"]["label"], "1");
    EXPECT_FALSE(start["level"]["hint"].get<bool>());
    const long long coins = wallets[0]["coins"];
    const long long gems = wallets[0]["gems"];

    // Spending counts down at once, one unit a frame (the command's frame took the second step).
    EXPECT_EQ(Label(huds[1], "CoinsCounter"), std::to_string(coins - 2));
    EXPECT_TRUE((*CounterOf(huds[1], "CoinsCounter"))["counting"].get<bool>());
    // Gaining waits before it counts; the spend has ended on its amount by then.
    EXPECT_EQ(Label(huds[2], "CoinsCounter"), std::to_string(coins - 40));
    EXPECT_EQ(Label(huds[2], "GemsCounter"), std::to_string(gems));
    EXPECT_TRUE((*CounterOf(huds[2], "GemsCounter"))["counting"].get<bool>());
    EXPECT_EQ(Label(huds[3], "GemsCounter"), std::to_string(gems + 7));
    EXPECT_FALSE((*CounterOf(huds[3], "GemsCounter"))["counting"].get<bool>());
    EXPECT_EQ(wallets[1]["coins"], coins - 40);
    EXPECT_EQ(wallets[1]["gems"], gems + 7);

    // Infinite energy: the infinity look, an empty label and the time left of it.
    const auto& infinite = huds[4];
    const auto& look = *CounterOf(infinite, "EnergyCounter");
    EXPECT_EQ(look["look"], "infinity");
    EXPECT_EQ(look["label"], "");
    EXPECT_EQ(look["infinityImage"], "Hud/Infinity");
    EXPECT_EQ(infinite["countdown"]["alpha"], 1);
    const std::string infinity = infinite["countdown"]["text"];
    // The wallet counts whole seconds of the device clock, which need not start on a whole second.
    EXPECT_TRUE(infinity == "00:28" || infinity == "00:29") << infinity;
    // Its end: the amount again, no countdown (energy is full).
    const auto& ended = huds[5];
    EXPECT_EQ((*CounterOf(ended, "EnergyCounter"))["look"], "amount");
    EXPECT_EQ((*CounterOf(ended, "EnergyCounter"))["infinityImage"], "Hud/None");
    EXPECT_EQ(Label(ended, "EnergyCounter"), std::to_string(wallets[1]["energy"].get<long long>()));
    EXPECT_EQ(ended["countdown"]["alpha"], 0);

    // The spawner's energy starts the 120 s period: its countdown shows.
    const auto& period = huds[6];
    EXPECT_EQ(period["countdown"]["alpha"], 1);
    const std::string left = period["countdown"]["text"];
    EXPECT_TRUE(left == "01:57" || left == "01:58") << left;
    EXPECT_EQ(Label(period, "EnergyCounter"), std::to_string(wallets[2]["energy"].get<long long>()));
    EXPECT_LT(wallets[2]["energy"].get<long long>(), wallets[1]["energy"].get<long long>());
    // The badge's tap shows the hint.
    EXPECT_FALSE(period["level"]["hint"].get<bool>());
    EXPECT_TRUE(huds[7]["level"]["hint"].get<bool>());
    EXPECT_TRUE(huds[7]["level"]["hintShown"].get<bool>());
    EXPECT_TRUE(std::filesystem::exists(shot));

    // The settings popup opens (the back key closes it again); the gems button on the board
    // leaves for the meta screens first, then opens the gems section; off the board it opens it
    // at once.
    const auto settings = DumpsOf(lines, "settings");
    ASSERT_EQ(settings.size(), 2u);
    EXPECT_TRUE(settings[0]["shown"].get<bool>());
    EXPECT_FALSE(settings[1]["shown"].get<bool>());
    const std::string log = LogOf(dir);
    std::size_t opened = 0;
    for (std::size_t at = log.find("[IAPShop] Open shop section 1"); at != std::string::npos;
         at = log.find("[IAPShop] Open shop section 1", at + 1))
        ++opened;
    EXPECT_EQ(opened, 2u);
}

}  // namespace
