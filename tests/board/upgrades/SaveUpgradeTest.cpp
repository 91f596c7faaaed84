#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/ItemTree.h"
#include "board/upgrades/SaveLoadCompatibilityUtility.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "meta/MapConfig.h"

namespace upgradetest {

// Stand-ins named as the modules whose records are upgraded: the steps are keyed by type name.
struct GameplayController {};
struct InventoryController {};
struct EconomyController {};

using tolvanne::SaveLoadCompatibilityUtility;

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(TOLVANNE_UPGRADE_FIXTURES) + "/" + name);
    EXPECT_TRUE(in.good()) << name;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fixture's JSON in the compact form records are written in, keys in the file's order.
std::string Compact(const std::string& text) {
    return nlohmann::ordered_json::parse(text).dump();
}

// The settings the steps read: 38 trees of 13 levels whose templates carry recognisable spawner
// values (uses 10 * tree + level, charges 100 + 10 * tree + level), and five maps.
class SaveUpgradeTest : public ::testing::Test {
protected:
    SaveUpgradeTest() {
        engine::Debug::SetEchoToStderr(false);
        settings = e.CreateAsset<tolvanne::GameplayConfigurableSettings>("Design");
        SetTrees(38);
        for (int map = 0; map < 5; ++map) {
            auto config = std::make_shared<tolvanne::MapConfig>();
            config->questBatches.resize(static_cast<std::size_t>(map == 4 ? 4 : 2));
            settings->preloadedMaps.push_back(config);
        }
        utility = engine::GameObject::Create("SaveLoadCompatibilityUtility")
                      ->AddComponent<SaveLoadCompatibilityUtility>();
        utility->configurableSettings = settings;
    }

    void SetTrees(int count) {
        settings->itemTrees.clear();
        for (int t = 0; t < count; ++t) {
            tolvanne::ItemTree tree;
            tree.treeID = t;
            for (int l = 0; l < 13; ++l) {
                tolvanne::Entity level;
                level.TreeID = t;
                level.NodeID = l;
                level.LimitedSpawnUses = 10 * t + l;
                level.MaxAvailableItemsToSpawn = 100 + 10 * t + l;
                tree.itemSettings.push_back(level);
            }
            settings->itemTrees.push_back(tree);
        }
    }

    std::vector<std::string> UpgradeLines() const {
        std::vector<std::string> lines;
        for (const auto& m : log.messages())
            if (m.rfind("[SaveUpgrade] Starting", 0) == 0) lines.push_back(m);
        return lines;
    }
    static std::string StepLine(const std::string& type, int version) {
        return "[SaveUpgrade] Starting save upgrade procedure for type " + type + " :: version " +
               std::to_string(version);
    }

    engine::LogCapture log;
    engine::Engine e;
    tolvanne::GameplayConfigurableSettings* settings = nullptr;
    SaveLoadCompatibilityUtility* utility = nullptr;
};

// Every older layout, upgraded step by step to the module's current version, against the record
// written out by hand.
TEST_F(SaveUpgradeTest, EveryOlderLayoutUpgradesToTheHandWrittenRecord) {
    struct Case {
        const char* fixture;
        const char* module;
        bool local;
        int from, to;
        std::vector<int> steps;
    };
    const std::vector<Case> cases = {
        {"board-local-v1", "GameplayController", true, 1, 3, {1, 2}},
        {"board-local-v2", "GameplayController", true, 2, 3, {2}},
        {"board-cloud-v1", "GameplayController", false, 1, 2, {1}},
        {"inventory-v1", "InventoryController", false, 0, 2, {1}},
        {"item-discovery-v0", "ItemDiscoveryController", false, 0, 2, {0, 1}},
        {"flash-sale-v1", "FlashSaleController", false, 1, 2, {1}},
        {"orders-v1", "TasksController", false, 1, 2, {1}},
        {"meta-map-v3", "MetaMapController", false, 3, 4, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        log.clear();
        std::string text = Fixture(std::string(c.fixture) + ".json");
        if (c.local)
            SaveLoadCompatibilityUtility::SaveUpgradeLocal(c.module, c.from, c.to, text);
        else
            SaveLoadCompatibilityUtility::SaveUpgradeCloud(c.module, c.from, c.to, text);
        EXPECT_EQ(text, Compact(Fixture(std::string(c.fixture) + ".upgraded.json")));
        std::vector<std::string> expected;
        for (int v : c.steps) expected.push_back(StepLine(c.module, v));
        EXPECT_EQ(UpgradeLines(), expected);
        EXPECT_EQ(log.count(engine::LogType::Warning) + log.count(engine::LogType::Error),
                  std::string(c.fixture) == "board-local-v2" ? 2u : 0u);
        EXPECT_TRUE(utility->currentWorkspace.empty());
    }
}

// The driver runs only the versions in [from, to) that have a step, and nothing when the record is
// current, newer, or of a module without steps.
TEST_F(SaveUpgradeTest, DriverRunsTheStepsBetweenTheVersions) {
    struct Case {
        int from, to;
        std::vector<int> steps;
    };
    const std::string record = Fixture("board-local-v1.json");
    for (const Case& c : std::vector<Case>{
             {1, 3, {1, 2}}, {1, 2, {1}}, {2, 3, {2}}, {0, 9, {1, 2}}, {3, 3, {}}, {5, 3, {}}, {-4, 1, {}}}) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        log.clear();
        std::string text = record;
        SaveLoadCompatibilityUtility::SaveUpgradeLocal<GameplayController>(c.from, c.to, text);
        std::vector<std::string> expected;
        for (int v : c.steps) expected.push_back(StepLine("GameplayController", v));
        EXPECT_EQ(UpgradeLines(), expected);
        if (c.steps.empty()) {
            EXPECT_EQ(text, record);
            EXPECT_TRUE(log.messages().empty());
        }
    }
    // The cloud table has no local steps of its own: the board's cloud record runs only its one step.
    std::string cloud = Fixture("board-cloud-v1.json");
    log.clear();
    SaveLoadCompatibilityUtility::SaveUpgradeCloud<GameplayController>(0, 3, cloud);
    EXPECT_EQ(UpgradeLines(), std::vector<std::string>{StepLine("GameplayController", 1)});
    // A module without steps passes through unchanged.
    std::string wallet = R"({"version":1,"coins":5})";
    log.clear();
    SaveLoadCompatibilityUtility::SaveUpgradeCloud<EconomyController>(0, 5, wallet);
    SaveLoadCompatibilityUtility::SaveUpgradeLocal<EconomyController>(0, 5, wallet);
    EXPECT_EQ(wallet, R"({"version":1,"coins":5})");
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(SaveUpgradeTest, InventoryStepMigratesItemsAndDropsTheVersion) {
    std::string text = R"({"version":1,"items":[{"x":12,"y":9},{"x":5,"y":2}]})";
    SaveLoadCompatibilityUtility::SaveUpgradeCloud<InventoryController>(1, 2, text);
    EXPECT_EQ(text, R"({"items":[{"x":22,"y":1},{"x":5,"y":2}]})");
}

// Bits follow their items: bit 9 of tree 12 to bit 1 of tree 22, bits 10 to 12 of tree 12 all to
// bit 2 of tree 22; bits of items outside the table stay in place.
TEST_F(SaveUpgradeTest, ItemDiscoveryBitsMoveWithTheirItems) {
    std::vector<std::int32_t> seen(14, 0);
    seen[12] = (1 << 9) | (1 << 10) | (1 << 11) | (1 << 12) | (1 << 3);
    nlohmann::ordered_json record{{"seenFlags", seen},
                                  {"rewardReadyFlags", std::vector<int>(14, 0)},
                                  {"claimedFlags", std::vector<int>(14, 0)}};
    std::string text = record.dump();
    SaveLoadCompatibilityUtility::SaveUpgradeCloud("ItemDiscoveryController", 1, 2, text);
    const auto upgraded = nlohmann::json::parse(text);
    ASSERT_EQ(upgraded["seenFlags"].size(), 38u);
    EXPECT_EQ(upgraded["seenFlags"][12], 1 << 3);
    EXPECT_EQ(upgraded["seenFlags"][22], (1 << 1) | (1 << 2));
    EXPECT_FALSE(upgraded.contains("version"));
}

// A version-0 record that lacks one of its arrays is not renamed.
TEST_F(SaveUpgradeTest, ItemDiscoveryRecordMissingAnArrayPassesTheRenameUnchanged) {
    const std::string record = Fixture("item-discovery-v0-no-claimed.json");
    std::string text = record;
    SaveLoadCompatibilityUtility::SaveUpgradeCloud("ItemDiscoveryController", 0, 1, text);
    EXPECT_EQ(text, record);
    EXPECT_EQ(UpgradeLines(), std::vector<std::string>{StepLine("ItemDiscoveryController", 0)});
}

TEST_F(SaveUpgradeTest, MetaMapIndexIsClampedToTheLastMapOnly) {
    struct Case {
        const char* record;
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{
             // Beyond the five maps: the last map at its last batch (the last map has four).
             {R"({"version":3,"currentQuestBatchIndex":1,"currentMapIndex":5})",
              R"({"version":3,"currentQuestBatchIndex":3,"currentMapIndex":4})"},
             // The last map and below stay.
             {R"({"version":3,"currentQuestBatchIndex":1,"currentMapIndex":4})",
              R"({"version":3,"currentQuestBatchIndex":1,"currentMapIndex":4})"},
             {R"({"version":3,"currentQuestBatchIndex":0,"currentMapIndex":0})",
              R"({"version":3,"currentQuestBatchIndex":0,"currentMapIndex":0})"},
             // A batch index the record lacked is written in its place in the layout.
             {R"({"currentMapIndex":18446744073709551615,"version":3})",
              R"({"version":3,"currentQuestBatchIndex":3,"currentMapIndex":4})"},
         }) {
        SCOPED_TRACE(c.record);
        std::string text = c.record;
        SaveLoadCompatibilityUtility::SaveUpgradeCloud("MetaMapController", 3, 4, text);
        EXPECT_EQ(text, c.expected);
    }
}

// Steps that read templates and arrays leave an entry they cannot place as it was, with a log
// line, and upgrade the rest.
TEST_F(SaveUpgradeTest, EntriesTheSettingsCannotPlaceStayAsTheyWere) {
    // Board cells naming a tree or a level the settings lack (fixture: cells 2 and 3).
    std::string board = Fixture("board-local-v2.json");
    SaveLoadCompatibilityUtility::SaveUpgradeLocal("GameplayController", 2, 3, board);
    EXPECT_EQ(board, Compact(Fixture("board-local-v2.upgraded.json")));
    EXPECT_TRUE(log.contains("cell 2 holds item (40, 0), which the item trees lack; it stays as it was"));
    EXPECT_TRUE(log.contains("cell 3 holds item (5, 20), which the item trees lack; it stays as it was"));

    // Discovery with 30 trees: bit 7 of tree 13 would go to tree 36; entries of trees the settings
    // lack (tree 33 here) are kept too; arrays of unequal length are each read over their length.
    SetTrees(30);
    std::vector<std::int32_t> seen(34, 0);
    seen[12] = 1 << 9;
    seen[13] = (1 << 7) | (1 << 5);
    seen[33] = 6;
    std::vector<std::int32_t> ready(2, 0);
    ready[1] = 1;
    std::vector<std::int32_t> claimed(40, 0);
    claimed[39] = 8;
    nlohmann::ordered_json discovery{
        {"seenFlags", seen}, {"rewardReadyFlags", ready}, {"claimedFlags", claimed}};
    std::string text = discovery.dump();
    log.clear();
    SaveLoadCompatibilityUtility::SaveUpgradeCloud("ItemDiscoveryController", 1, 2, text);
    const auto upgraded = nlohmann::json::parse(text);
    ASSERT_EQ(upgraded["seenFlags"].size(), 34u);
    // (13, 7) and (13, 5) would go to trees 36 and 35, beyond; (12, 9) goes to (22, 1).
    EXPECT_EQ(upgraded["seenFlags"][13], (1 << 7) | (1 << 5));
    EXPECT_EQ(upgraded["seenFlags"][12], 0);
    EXPECT_EQ(upgraded["seenFlags"][22], 1 << 1);
    EXPECT_EQ(upgraded["seenFlags"][33], 6);
    EXPECT_EQ(upgraded["rewardReadyFlags"].size(), 30u);
    EXPECT_EQ(upgraded["rewardReadyFlags"][1], 1);
    EXPECT_EQ(upgraded["claimedFlags"].size(), 40u);
    EXPECT_EQ(upgraded["claimedFlags"][39], 8);
    EXPECT_TRUE(log.contains("seenFlags bit 7 of tree 13 would move to tree 36, beyond the item trees"));
    EXPECT_TRUE(log.contains("the flag arrays differ in length (seen 34, reward-ready 2, claimed 40)"));

    // The meta map without maps.
    settings->preloadedMaps.clear();
    auto* bare = e.CreateAsset<tolvanne::GameplayConfigurableSettings>("NoMaps");
    utility->configurableSettings = bare;
    std::string meta = R"({"version":3,"currentQuestBatchIndex":1,"currentMapIndex":7})";
    log.clear();
    SaveLoadCompatibilityUtility::SaveUpgradeCloud("MetaMapController", 3, 4, meta);
    EXPECT_EQ(meta, R"({"version":3,"currentQuestBatchIndex":1,"currentMapIndex":7})");
    EXPECT_TRUE(log.contains("no maps are configured"));
}

// Text that is not a record (not JSON, not an object) reaches no step's reading: every step keeps
// it as it was with an error line and the module's own reading decides.
TEST_F(SaveUpgradeTest, TextThatIsNotARecordStaysAsItWas) {
    struct Step {
        const char* module;
        bool local;
        int from;
    };
    const std::vector<Step> steps = {
        {"GameplayController", true, 1},       {"GameplayController", true, 2},
        {"GameplayController", false, 1},      {"InventoryController", false, 1},
        {"ItemDiscoveryController", false, 0}, {"ItemDiscoveryController", false, 1},
        {"FlashSaleController", false, 1},     {"TasksController", false, 1},
        {"MetaMapController", false, 3}};
    for (const Step& step : steps) {
        for (const std::string bad : {"{\"version\":1,", "[1,2,3]", "\"text\"", "", "\xff\xfe"}) {
            SCOPED_TRACE(std::string(step.module) + " from " + std::to_string(step.from) + ": " + bad);
            log.clear();
            std::string text = bad;
            if (step.local)
                SaveLoadCompatibilityUtility::SaveUpgradeLocal(step.module, step.from, step.from + 1, text);
            else
                SaveLoadCompatibilityUtility::SaveUpgradeCloud(step.module, step.from, step.from + 1, text);
            EXPECT_EQ(text, bad);
            EXPECT_EQ(log.count(engine::LogType::Error), 1u);
        }
    }
}

// Item references of the wrong shape in the document-kept records stay as they were; the rest
// of the record is still upgraded.
TEST_F(SaveUpgradeTest, ReferencesOfTheWrongShapeStayAsTheyWere) {
    std::string orders =
        R"({"version":1,"tasks":[{"ID":1,"taskData":{"requiredItems":[{"x":"12","y":9},{"x":12,"y":9},7],)"
        R"("rewardItem":null}},"lost"]})";
    SaveLoadCompatibilityUtility::SaveUpgradeCloud("TasksController", 1, 2, orders);
    EXPECT_EQ(
        orders,
        R"({"version":1,"tasks":[{"ID":1,"taskData":{"requiredItems":[{"x":"12","y":9},{"x":22,"y":1},7],)"
        R"("rewardItem":null}},"lost"]})");
    EXPECT_TRUE(
        log.contains("tasks[0].taskData.requiredItems[0] is not an item reference; it stays as it was"));
    EXPECT_TRUE(log.contains("tasks[0].taskData.rewardItem is not an item reference"));

    std::string sale = R"({"flashSaleItemStates":[{"itemDefinition":{"x":12,"y":7,"z":1}},{"price":2}],)"
                       R"("flashSaleAdItemState":{"itemDefinition":{"x":4294967296,"y":7}},"retired":true})";
    SaveLoadCompatibilityUtility::SaveUpgradeCloud("FlashSaleController", 1, 2, sale);
    EXPECT_EQ(sale, R"({"flashSaleItemStates":[{"itemDefinition":{"x":22,"y":2,"z":1}},{"price":2}],)"
                    R"("flashSaleAdItemState":{"itemDefinition":{"x":4294967296,"y":7}}})");
}

// Without the scene's component no step can run: the record stays at its version, with an error.
// A later component takes the place of an earlier one.
TEST_F(SaveUpgradeTest, StepsNeedTheScenesComponent) {
    const engine::Ref<SaveLoadCompatibilityUtility> first(utility);
    auto* later = engine::GameObject::Create("Later")->AddComponent<SaveLoadCompatibilityUtility>();
    EXPECT_EQ(SaveLoadCompatibilityUtility::instance(), later);
    e.RunFrame(1.0 / 60);
    EXPECT_FALSE(static_cast<bool>(first));
    engine::Object::Destroy(later->gameObject());
    e.RunFrame(1.0 / 60);
    EXPECT_EQ(SaveLoadCompatibilityUtility::instance(), nullptr);

    const std::string record = Fixture("inventory-v1.json");
    std::string text = record;
    SaveLoadCompatibilityUtility::SaveUpgradeCloud<InventoryController>(1, 2, text);
    EXPECT_EQ(text, record);
    EXPECT_TRUE(
        log.contains("[SaveUpgrade] No SaveLoadCompatibilityUtility in the scene: the record of type "
                     "InventoryController stays "
                     "at version 1"));
}

}  // namespace upgradetest
