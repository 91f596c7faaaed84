// The tutorial end to end: a new player's chain follows a script's spawn, merge and consumed item,
// the chest taken from the inventory runs its side step once, both survive a restart, and the
// steps reach both analytics channels and the attribution client.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"

namespace {

using hosttest::DataDir;
using hosttest::DumpsOf;
using hosttest::LogOf;
using hosttest::RunAndKill;
using Names = std::vector<std::string>;

const std::string kPrelude = "frames 3\nprivacy-popup accept\nwait 4\nanalytics switches\n";

std::string Line(const std::string& what) {
    return "<color=blue>[Tutorial]</color> " + what;
}

// The tutorial lines of a log, in order, without their colour tag.
Names TutorialLines(const std::string& log) {
    Names out;
    const std::string tag = Line("");
    for (std::size_t at = log.find(tag); at != std::string::npos; at = log.find(tag, at + 1)) {
        const std::size_t end = log.find('\n', at);
        out.push_back(log.substr(at + tag.size(), end - at - tag.size()));
    }
    return out;
}

// The side step on the end of the launch popups runs wherever the popup queue is in the scene;
// the chain's checks leave it out.
constexpr int kLaunchPopupsStep = 520;

Names ArmedSteps(const nlohmann::json& tutorial) {
    Names out;
    for (const auto& a : tutorial["armed"])
        if (a["stepID"] != kLaunchPopupsStep)
            out.push_back(std::to_string(a["triggerID"].get<int>()) + " " +
                          a["procedureName"].get<std::string>() + " " +
                          std::to_string(a["stepID"].get<int>()));
    return out;
}

std::vector<int> Ids(const nlohmann::json& list) {
    std::vector<int> out;
    for (const auto& id : list)
        if (id != kLaunchPopupsStep) out.push_back(id.get<int>());
    return out;
}

// Whether every id of part is in the list (other components of the scene add their own).
bool Holds(const nlohmann::json& list, const std::vector<int>& part) {
    const std::vector<int> all = Ids(list);
    return std::all_of(part.begin(), part.end(),
                       [&](int id) { return std::find(all.begin(), all.end(), id) != all.end(); });
}

Names WithoutLaunchPopupsStep(Names lines) {
    std::erase_if(lines, [](const std::string& l) { return l.find("Step520_") != std::string::npos; });
    return lines;
}

TEST(TutorialHeadlessDeathTest, ANewPlayersChainFollowsThePlayAndSurvivesARestart) {
    DataDir dir("tolvanne-tutorial");
    const auto first = hosttest::RunHeadlessGame(dir, kPrelude + hosttest::EmptyStartingBoardScript() +
                                                          "dump tutorial\n"
                                                          "board-spawn 14 0 3 3\n"
                                                          "board-tap 3 3\n"
                                                          "dump tutorial\n"
                                                          "board-spawn 1 0 0 0\n"
                                                          "board-spawn 1 0 1 0\n"
                                                          "board-drop 0 0 1 0\n"
                                                          "dump tutorial\n"
                                                          "board-spawn 9 0 6 8\n"
                                                          "board-tap 6 8\n"
                                                          "dump tutorial\n"
                                                          "wait 3\n"
                                                          "reward item 12 0 1 script\n"
                                                          "inventory-pop\n"
                                                          "dump tutorial\n"
                                                          "wait 4\n"
                                                          "dump tutorial\n"
                                                          "dump attribution\n"
                                                          "wait 5\n");
    const auto dumps = DumpsOf(first, "tutorial");
    ASSERT_EQ(dumps.size(), 6u);
    const Names steps{"Step00_FirstSpawn", "Step01_FirstMerge", "Step02_FirstConsume",
                      "Step999_TutorialComplete"};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dumps[i]["linear"]["step"], steps[i]);
        EXPECT_EQ(dumps[i]["linear"]["stepID"], i < 3 ? static_cast<int>(i) : 999);
    }
    EXPECT_TRUE(dumps[3]["linear"]["autoEndPending"].get<bool>());
    EXPECT_EQ(dumps[4]["linear"]["step"], nullptr);
    EXPECT_EQ(dumps[4]["nonLinear"]["step"], "Step500_ChestFromInventory");
    EXPECT_EQ(dumps[5]["nonLinear"]["step"], nullptr);
    EXPECT_EQ(Ids(dumps[5]["completed"]), std::vector<int>{500});

    // The scene's participants with their ids; the inventory button is a target once it shows.
    EXPECT_TRUE(Holds(dumps[0]["clients"], {1, 2, 3, 4, 8})) << dumps[0]["clients"];
    EXPECT_TRUE(Holds(dumps[0]["triggers"], {1, 2, 3})) << dumps[0]["triggers"];
    EXPECT_TRUE(Holds(dumps[0]["targets"], {100, 101, 102, 103, 104, 105})) << dumps[0]["targets"];
    EXPECT_FALSE(Holds(dumps[0]["targets"], {106}));
    EXPECT_TRUE(Holds(dumps[4]["targets"], {106}));
    // The side steps: one of the two sharing the timed chest is armed, and the canvas's hint
    // waits for the first way to the meta screens.
    EXPECT_EQ(ArmedSteps(dumps[0]), (Names{"3 OnChestRemovedFromInventory 500", "2 OnFirstTimedChest 510",
                                           "10 OnToMetaButtonClicked 700"}));
    EXPECT_EQ(ArmedSteps(dumps[5]), (Names{"2 OnFirstTimedChest 510", "10 OnToMetaButtonClicked 700"}));

    const std::string log = LogOf(dir);
    EXPECT_EQ(WithoutLaunchPopupsStep(TutorialLines(log)),
              (Names{"Starting step Step00_FirstSpawn", "Ending step Step00_FirstSpawn",
                     "Starting step Step01_FirstMerge", "Ending step Step01_FirstMerge",
                     "Starting step Step02_FirstConsume", "Ending step Step02_FirstConsume",
                     "Starting step Step999_TutorialComplete", "Ending step Step999_TutorialComplete",
                     "Starting nonlinear step Step500_ChestFromInventory",
                     "Ending nonlinear step Step500_ChestFromInventory"}));
    const std::string key = std::to_string(dumps[0]["armed"][1]["key"].get<std::uint32_t>());
    EXPECT_NE(log.find("2, OnFirstTimedChest, 511, " + key), std::string::npos);

    const auto attribution = DumpsOf(first, "attribution");
    ASSERT_EQ(attribution.size(), 1u);
    ASSERT_EQ(attribution[0]["events"].size(), 1u);
    EXPECT_EQ(attribution[0]["events"][0]["name"], "tutorial_complete");

    // Every ended step's tree, the linear steps' custom events and the client's step reports.
    std::vector<std::string> trees;
    std::vector<int> custom;
    std::vector<int> reports;
    for (const auto& l : hosttest::AnalyticsLinesOf(dir)) {
        if (l["channel"] == "analytics" && l["name"] == "tutorial" &&
            l["parameters"]["step_id"]["value"] != std::to_string(kLaunchPopupsStep))
            trees.push_back(l["parameters"]["step_id"]["value"].get<std::string>());
        if (l["channel"] == "custom" && l["report"] == "customEvent" && l["name"] == "tutorial")
            for (const auto& p : l["parameters"])
                if (p["key"] == "step_id") custom.push_back(p["value"].get<int>());
        if (l["channel"] == "custom" && l["report"] == "tutorial")
            for (const auto& p : l["parameters"])
                if (p["key"] == "step") reports.push_back(p["value"].get<int>());
    }
    EXPECT_EQ(trees, (std::vector<std::string>{"0", "1", "2", "999", "500"}));
    EXPECT_EQ(custom, (std::vector<int>{0, 1, 2, 999}));
    EXPECT_EQ(reports, (std::vector<int>{-1, 1, 2, 3, 1000}));

    // The next start: the position and the done side step come back; the chest's side step is no
    // longer armed, so another chest from the inventory starts nothing.
    const auto second = hosttest::RunHeadlessGame(dir, kPrelude +
                                                           "dump tutorial\n"
                                                           "reward item 12 0 1 script\n"
                                                           "inventory-pop\n"
                                                           "dump tutorial\n");
    const auto restored = DumpsOf(second, "tutorial");
    ASSERT_EQ(restored.size(), 2u);
    EXPECT_EQ(restored[0]["linear"]["stepID"], 999);
    EXPECT_EQ(restored[0]["linear"]["step"], nullptr);
    EXPECT_EQ(Ids(restored[0]["completed"]), std::vector<int>{500});
    EXPECT_EQ(ArmedSteps(restored[0]), (Names{"2 OnFirstTimedChest 510", "10 OnToMetaButtonClicked 700"}));
    EXPECT_EQ(restored[1]["nonLinear"]["step"], nullptr);
    for (const std::string& l : WithoutLaunchPopupsStep(TutorialLines(LogOf(dir))))
        EXPECT_EQ(l.find("Starting"), std::string::npos) << l;
}

// Each component of the scene registers exactly the names its part in the tutorial gives it.
TEST(TutorialHeadlessDeathTest, TheScenesComponentsRegisterExactlyTheirNames) {
    DataDir dir("tolvanne-tutorial-names");
    const auto dumps = DumpsOf(hosttest::RunHeadlessGame(dir, kPrelude + "dump tutorial\n"), "tutorial");
    ASSERT_EQ(dumps.size(), 1u);
    const auto sorted = [](Names names) {
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto& procedures = dumps[0]["procedures"];
    const auto& events = dumps[0]["events"];
    EXPECT_EQ(procedures["1"].get<Names>(),
              sorted({"ForceTreeSpawn0", "ForceTreeSpawn1", "ForceTreeSpawn2"}));
    EXPECT_EQ(events["1"].get<Names>(),
              sorted({"OnItemsMerged", "OnItemSpawnedFromSpawner", "OnItemConsumed",
                      "OnBoardResourceConsumed", "OnChestClicked", "OnItemSpawnedFromChest",
                      "OnSpawnerStartedRecharging", "OnSpawnerRechargeSpedUp", "OnChestUnlockSpedUp",
                      "OnOutOfBoardResource", "OnOutOfBoardResourceDG"}));
    EXPECT_EQ(procedures["2"].get<Names>(),
              sorted({"SelectFirstSpawner", "SelectionLock", "SelectionUnlock", "DraggingLock",
                      "DraggingUnlock", "Deselect", "MarkL12SecondTaskShowCaseCompleted"}));
    EXPECT_EQ(events["2"].get<Names>(),
              sorted({"OnFirstTimedChest", "OnFirstSpawnerRecharge", "OnL12SecondTaskShowCaseCompleted"}));
    EXPECT_EQ(procedures["3"].get<Names>(),
              sorted({"LockInventory", "UnlockInventory", "BringRewardChest_12_3_ToTheTop"}));
    EXPECT_EQ(
        events["3"].get<Names>(),
        sorted({"OnMetaResourceAddedToInventory", "OnMetaResourceRemovedFromInventory",
                "OnBoardResourceAddedToInventory", "OnBoardResourceRemovedFromInventory",
                "OnChestRemovedFromInventory", "OnChestSpawned", "OnTimedChestSpawned",
                "OnTimedChestRemovedFromInventory", "OnTimedChestCollected", "OnEnoughSpaceForTimedChest"}));
    EXPECT_EQ(procedures["4"].get<Names>(), sorted({"EnableInventoryItems", "DisableInventoryItems"}));
    EXPECT_EQ(procedures["8"].get<Names>(), sorted({"LockBackCommand", "UnlockBackCommand"}));
    EXPECT_EQ(procedures["16"].get<Names>(), sorted({"HideMetaUI", "ShowMetaUI"}));
    EXPECT_FALSE(events.contains("4"));
    EXPECT_FALSE(events.contains("8"));
    EXPECT_EQ(LogOf(dir).find("is registered already"), std::string::npos);
}

TEST(TutorialHeadlessDeathTest, TheDeveloperToolsEndAndReplayTheChain) {
    DataDir dir("tolvanne-tutorial-tools");
    const auto lines = hosttest::RunHeadlessGame(dir, kPrelude +
                                                          "tutorial end\n"
                                                          "dump tutorial\n"
                                                          "tutorial debug-step\n"
                                                          "dump tutorial\n"
                                                          "tutorial debug-step Step02_FirstConsume\n"
                                                          "dump tutorial\n"
                                                          "tutorial end\n"
                                                          "dump tutorial\n");
    const auto dumps = DumpsOf(lines, "tutorial");
    ASSERT_EQ(dumps.size(), 4u);
    // Ending step 0 starts its follow-up, as a spawn would.
    EXPECT_EQ(dumps[0]["linear"]["step"], "Step01_FirstMerge");
    EXPECT_EQ(dumps[1]["linear"]["step"], "Step00_FirstSpawn");
    EXPECT_EQ(dumps[1]["debugStep"], "Step00_FirstSpawn");
    EXPECT_EQ(dumps[2]["linear"]["step"], "Step02_FirstConsume");
    EXPECT_EQ(dumps[3]["linear"]["step"], "Step999_TutorialComplete");
}

// Each run moves the chain one step and is killed right after the frame that asked for the save;
// the next start finds the new position complete: that step running and the done side step kept.
TEST(TutorialHeadlessDeathTest, AKillRightAfterEachStepKeepsTheNewPositionComplete) {
    DataDir dir("tolvanne-tutorial-kill");
    const Names steps{"Step00_FirstSpawn", "Step01_FirstMerge", "Step02_FirstConsume"};
    RunAndKill(dir,
               kPrelude + hosttest::EmptyStartingBoardScript() +
                   "board-spawn 14 0 3 3\nboard-spawn 1 0 0 0\nboard-spawn 1 0 1 0\nboard-spawn 9 0 6 8\n"
                   "reward item 12 0 1 script\ninventory-pop\nwait 4\n");
    const Names moves{"board-tap 3 3\n", "board-drop 0 0 1 0\n", "board-tap 6 8\n"};
    for (std::size_t i = 0; i < moves.size(); ++i) {
        SCOPED_TRACE(moves[i]);
        const auto before = DumpsOf(hosttest::RunHeadlessGame(dir, kPrelude + "dump tutorial\n"), "tutorial");
        ASSERT_EQ(before.size(), 1u);
        EXPECT_EQ(before[0]["linear"]["stepID"], static_cast<int>(i));
        EXPECT_EQ(before[0]["linear"]["step"], steps[i]);
        EXPECT_EQ(Ids(before[0]["completed"]), std::vector<int>{500});
        RunAndKill(dir, kPrelude + moves[i]);
    }
    const auto after = DumpsOf(hosttest::RunHeadlessGame(dir, kPrelude + "dump tutorial\n"), "tutorial");
    ASSERT_EQ(after.size(), 1u);
    // The last move started the completion step, which ends by itself: a restart runs nothing.
    EXPECT_EQ(after[0]["linear"]["stepID"], 999);
    EXPECT_EQ(after[0]["linear"]["step"], nullptr);
    EXPECT_EQ(Ids(after[0]["completed"]), std::vector<int>{500});
}

}  // namespace
