// The orders end to end: a new player's first batch, found flags following spawns and merges,
// collects paying coins and the reward item, refills and the next batch, the same state after a
// restart and on a device that has only the backend's copy, the record's log lines and the
// collect's reports in analytics.jsonl; reward strings and time texts through their dumps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"
#include "app/host/HostOptions.h"

namespace {

using hosttest::DataDir;
using hosttest::FindDump;
using hosttest::LogOf;

// Each slot's wanted items as "tree:level" with "!" for a found one; "-" for an empty slot.
std::vector<std::string> Slots(const nlohmann::json& orders) {
    std::vector<std::string> out;
    for (const auto& slot : orders["slots"]) {
        if (slot["empty"].get<bool>()) {
            out.push_back("-");
            continue;
        }
        std::string s;
        for (const auto& item : slot["wanted"])
            s += (s.empty() ? "" : "+") + std::to_string(item["tree"].get<int>()) + ":" +
                 std::to_string(item["level"].get<int>()) + (item["found"].get<bool>() ? "!" : "");
        out.push_back(s);
    }
    return out;
}

std::vector<nlohmann::json> AnalyticsLines(const DataDir& dir) {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir.path / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

using Names = std::vector<std::string>;

TEST(OrdersHeadlessDeathTest, FirstBatchCollectsAndProgressSurviveRestarts) {
    DataDir dir("tolvanne-orders");
    // The new board: 1:0 at (2, 3) and (3, 3), 1:1 at (3, 5), 2:1 at (5, 5), a hidden 1:2 at (0, 2).
    const auto first = hosttest::RunHeadlessGame(dir,
                                                 "frames 3\n"
                                                 "privacy-popup accept\n"
                                                 "wait 5\n"
                                                 "analytics switches\n"
                                                 "dump orders\n"
                                                 "board-drop 2 3 3 3\n"
                                                 "dump orders\n"
                                                 "board-drop 3 3 3 5\n"
                                                 "dump orders\n"
                                                 "dump wallet\n"
                                                 "orders collect 0\n"
                                                 "dump orders\n"
                                                 "orders collect 0\n"
                                                 "dump orders\n"
                                                 "board-spawn 1 1 0 1\n"
                                                 "board-spawn 2 1 1 1\n"
                                                 "orders collect 0\n"
                                                 "dump orders\n"
                                                 "dump wallet\n"
                                                 "dump board\n"
                                                 "save cloud\n"
                                                 "wait 5\n");
    ASSERT_EQ(first.size(), 9u);
    const auto fresh = FindDump(first, "orders", 0);
    EXPECT_EQ(Slots(fresh),
              (Names{"1:2"}));  // batch 0 holds one order at a time; the hidden 1:2 is not counted
    EXPECT_EQ(fresh["batch"], 0);
    EXPECT_EQ(fresh["indexInBatch"], 1);
    EXPECT_EQ(fresh["globalIndex"], 1);
    EXPECT_FALSE(fresh["firstTaskComplete"].get<bool>());
    EXPECT_EQ(fresh["slots"][0]["reward"]["coins"], 15);
    EXPECT_EQ(fresh["slots"][0]["map"], 0);
    EXPECT_FALSE(fresh["slots"][0]["paid"].get<bool>());
    EXPECT_GE(fresh["slots"][0]["ID"].get<int>(), 100000);
    EXPECT_EQ(fresh["matching"], nlohmann::json::array());

    EXPECT_EQ(Slots(FindDump(first, "orders", 1)), (Names{"1:2"}));  // a 1:1 only
    const auto merged = FindDump(first, "orders", 2);
    EXPECT_EQ(Slots(merged), (Names{"1:2!"}));
    EXPECT_EQ(merged["matching"], nlohmann::json::parse(R"([{"tree":1,"level":2,"count":1}])"));
    const auto coins = FindDump(first, "wallet", 0)["coins"].get<long long>();

    // The collect refills the slot with the batch's next order, found on the board at once.
    const auto second = FindDump(first, "orders", 3);
    EXPECT_EQ(Slots(second), (Names{"2:1!"}));
    EXPECT_TRUE(second["firstTaskComplete"].get<bool>());
    // The batch's last order: batch 1 starts with its two slots.
    const auto batch1 = FindDump(first, "orders", 4);
    EXPECT_EQ(Slots(batch1), (Names{"1:1+2:1", "2:2"}));
    EXPECT_EQ(batch1["batch"], 1);
    EXPECT_EQ(batch1["slots"][0]["reward"]["item"], nlohmann::json::parse(R"({"tree":9,"level":0})"));
    const auto next = FindDump(first, "orders", 5);
    EXPECT_EQ(Slots(next), (Names{"2:2", "1:3"}));
    EXPECT_EQ(next["globalIndex"], 5);
    EXPECT_EQ(FindDump(first, "wallet", 1)["coins"].get<long long>(), coins + 15 + 10 + 25);
    // The collected items left the board.
    const auto board = FindDump(first, "board");
    for (const int index : {7, 8, 38, 40}) EXPECT_EQ(board["cells"][index]["itemId"], 0) << index;

    const std::string log = LogOf(dir);
    EXPECT_NE(
        log.find("[TasksController] Captured data:\ncurrentTaskGlobalIndex: 5\ncurrentTaskBatchIndex: 1\n"
                 "currentTaskIndex: 3"),
        std::string::npos);
    std::size_t trees = 0, events = 0;
    for (const auto& line : AnalyticsLines(dir)) {
        if (line.value("channel", "") == "custom" && line.value("name", "") == "task") {
            ++events;
            if (events == 3)
                for (const auto& p : line["parameters"]) {
                    if (p["key"] == "reward_item") {
                        EXPECT_EQ(p["value"], "9:0");
                    }
                    if (p["key"] == "task_id") {
                        EXPECT_EQ(p["value"], 2);
                    }
                }
        } else if (line.value("name", "") == "task") {
            ++trees;
        }
    }
    EXPECT_EQ(events, 3u);
    EXPECT_EQ(trees, 3u);

    // A restart rebuilds the same orders from the device's records.
    const auto restart = hosttest::RunHeadlessGame(dir, "wait 6\ndump orders\n");
    const auto restored = FindDump(restart, "orders");
    EXPECT_EQ(restored["slots"], next["slots"]);
    // Batch 1 had handed out its last order: progress resumes at batch 2's first.
    EXPECT_EQ(restored["batch"], 2);
    EXPECT_EQ(restored["indexInBatch"], 0);
    EXPECT_EQ(restored["globalIndex"], 5);
    EXPECT_NE(LogOf(dir).find("[TasksController] Loaded data:\ncurrentTaskGlobalIndex: 5\n"
                              "currentTaskBatchIndex: 1\ncurrentTaskIndex: 3"),
              std::string::npos);

    // A device with the same account and nothing stored of its own gets the backend's copy.
    engine::PlayerPrefs::Close();
    std::filesystem::remove(dir.path / "PlayerPrefs.db");
    const auto other =
        hosttest::RunHeadlessGame(dir, "frames 3\nprivacy-popup accept\nwait 6\ndump orders\n");
    EXPECT_EQ(FindDump(other, "orders")["slots"], next["slots"]);
}

TEST(OrdersHeadlessDeathTest, RewardStringsAndTimeTexts) {
    DataDir dir("tolvanne-orders");
    const auto lines = hosttest::RunHeadlessGame(dir,
                                                 "dump rewards coin:250;3:5:2;infinity_energy:600;gem;x:1\n"
                                                 "dump time-text 3725\n"
                                                 "dump time-text -5\n");
    ASSERT_EQ(lines.size(), 3u);
    const auto rewards = lines[0]["rewards"];
    EXPECT_EQ(rewards["text"], "coin:250;3:5:2;infinity_energy:600;gem;x:1");
    ASSERT_EQ(rewards["rewards"].size(), 3u);
    EXPECT_EQ(rewards["rewards"][0]["kind"], "currency");
    EXPECT_EQ(rewards["rewards"][0]["currency"], "Coins");
    EXPECT_EQ(rewards["rewards"][0]["amount"], 250);
    EXPECT_EQ(rewards["rewards"][0]["icon"], "coin");
    EXPECT_EQ(rewards["rewards"][0]["sprite"], "icon_coin");
    EXPECT_EQ(rewards["rewards"][1]["kind"], "item");
    EXPECT_EQ(rewards["rewards"][1]["item"], nlohmann::json::parse(R"({"tree":3,"level":5})"));
    EXPECT_EQ(rewards["rewards"][1]["amount"], 2);
    EXPECT_EQ(rewards["rewards"][1]["sprite"], "item_3_5");
    EXPECT_EQ(rewards["rewards"][2]["kind"], "infinityEnergy");
    EXPECT_EQ(rewards["rewards"][2]["amount"], 600);
    EXPECT_EQ(rewards["rewards"][2]["sprite"], "icon_infinity_energy");
    EXPECT_EQ(Count(LogOf(dir), "[StringToItem] Reward entry 'x:1' skipped"), 1u);

    const auto time = lines[1]["timeText"];
    EXPECT_EQ(time["language"], "English");
    EXPECT_EQ(time["formatted"], "1 h 2 min ");
    EXPECT_EQ(time["short"], "1h 2m ");
    EXPECT_EQ(time["time1Pos"], "1h");
    EXPECT_EQ(time["time2Pos"], "1h 2m");
    EXPECT_EQ(time["time3Pos"], "1h 2m 5s");
    EXPECT_EQ(lines[2]["timeText"]["time2Pos"], "0s");
}

}  // namespace
