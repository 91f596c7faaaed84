/*
 * Checks lookups on the design settings, the bubble configuration and the general settings, all
 * created as engine assets. The design settings answer questions about maps, buildings, item trees
 * and characters, and the default bubble table is generated from the same item trees. Bad indices
 * give a neutral value such as -1, null or an empty string, and the sprite lookups add an error
 * line. Both configurations keep a current record beside an editor default, and a remote record
 * replaces the current one alone.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include "board/BoardTestSupport.h"
#include "board/model/BubbleConfig.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayInternalSettings.h"
#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/Random.h"
#include "engine/render/Sprites.h"

using namespace tolvanne;

namespace {

// A sprite with nothing but a name, which is what the tests compare.
engine::SpritePtr Picture(const std::string& name) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = name;
    return sprite;
}

// Builds a map whose buildings differ on purpose: building b has b + 2 quests, so 2 and 3 for the
// first two, and building 0 alone has styles. Each building has two level pictures, so level1 is
// the last.
std::shared_ptr<MapConfig> Map(std::uint64_t created, int buildings) {
    auto map = std::make_shared<MapConfig>();
    map->creationTimestamp = created;
    for (int b = 0; b < buildings; ++b) {
        BuildingData building;
        building.perLevelSprites = {Picture("level0"), Picture("level1")};
        if (b == 0) building.styles = {Picture("style0"), Picture("style1")};
        building.buildingQuests.resize(static_cast<std::size_t>(b + 2));
        map->buildingData.push_back(building);
    }
    return map;
}

class GameplaySettingsTest : public ::testing::Test {
protected:
    GameplaySettingsTest() {
        engine::Debug::SetEchoToStderr(false);
        settings = e.CreateAsset<GameplayConfigurableSettings>("Settings");
        boardtest::FillTrees(*settings);
        bubbles = e.CreateAsset<BubbleConfig>("Bubbles");
    }
    // Declared before the engine, so the capture starts first and outlasts it: members are built
    // in order and destroyed in reverse.
    engine::LogCapture log;
    engine::Engine e;
    GameplayConfigurableSettings* settings = nullptr;
    BubbleConfig* bubbles = nullptr;
};

// The preloaded map stays in front although its time, 50, is the latest; the loaded ones follow
// sorted, 10 before 30. The null entry, the repeated map and the one already preloaded drop out.
// The source swapped in afterwards is not asked, as the list is built once.
TEST_F(GameplaySettingsTest, MapListPreloadedFirstThenLoadedByCreationTimeWithoutGapsOrRepeats) {
    const auto preloaded = Map(50, 1);
    const auto late = Map(30, 1), early = Map(10, 1);
    settings->preloadedMaps = {preloaded};
    int reads = 0;
    settings->loadedMapsSource = [&] {
        ++reads;
        return GameplayConfigurableSettings::Maps{late, nullptr, early, preloaded, late};
    };
    const auto& maps = settings->Map();
    EXPECT_EQ(maps, (GameplayConfigurableSettings::Maps{preloaded, early, late}));
    settings->loadedMapsSource = [] { return GameplayConfigurableSettings::Maps{Map(1, 1)}; };
    EXPECT_EQ(settings->Map().size(), 3u);  // kept for the run
    EXPECT_EQ(reads, 1);
}

// The design data names the maps the game ships; one that is missing, unreadable or names a
// picture the game lacks is left out with an error line, the others keep their order.
TEST_F(GameplaySettingsTest, ShippedMapsComeWithTheDesignDataAndAnUnusableOneIsLeftOut) {
    // The process id in the name keeps parallel runs from sharing a directory.
    const std::filesystem::path content =
        std::filesystem::temp_directory_path() / ("tolvanne-shipped-maps-" + std::to_string(::getpid()));
    std::filesystem::create_directories(content / "Maps");
    // Five names cover the outcomes: two good maps, one without a file (Gone), one with cut-off
    // JSON and one asking for an absent picture. A good map stands last, which shows that loading
    // goes on after failures.
    std::ofstream(content / "Design.json")
        << R"({"preloadedMapAssets": ["Maps/Meadow", "Maps/Gone", "Maps/Broken", "Maps/Blank", "Maps/Lake"]})";
    std::ofstream(content / "Maps/Meadow.json") << R"({"mapNameKey": "Meta/MEADOW", "creationTimestamp": 9})";
    std::ofstream(content / "Maps/Broken.json") << "[1,";
    std::ofstream(content / "Maps/Blank.json") << R"({"mapSprite": "Meta/NoSuchPicture"})";
    std::ofstream(content / "Maps/Lake.json") << R"({"mapNameKey": "Meta/LAKE"})";
    // The data path is a setting shared by the whole process, so it is saved here and put back
    // before the first assertion. A failing ASSERT returns from the test at once and would skip
    // any cleanup placed after it.
    const std::string savedDataPath = engine::Application::settings().dataPath;
    engine::Application::settings().dataPath = content.string();
    engine::Sprites::Clear();
    settings->preloadedMaps = {Map(1, 1)};  // what an earlier read left
    const bool read = settings->LoadEditorState("Design");
    engine::Application::settings().dataPath = savedDataPath;
    engine::Sprites::Clear();
    std::filesystem::remove_all(content);

    ASSERT_TRUE(read);
    ASSERT_EQ(settings->preloadedMaps.size(), 2u);
    // The name is the last part of the asset path. Finding Meadow in first place also shows that
    // the map from the earlier read was replaced, not added to.
    EXPECT_EQ(settings->preloadedMaps[0]->name, "Meadow");
    EXPECT_EQ(settings->preloadedMaps[0]->mapNameKey, "Meta/MEADOW");
    EXPECT_EQ(settings->preloadedMaps[0]->creationTimestamp, 9u);
    EXPECT_EQ(settings->preloadedMaps[1]->name, "Lake");
    EXPECT_TRUE(log.contains("[GameplayConfigurableSettings] Preloaded map Maps/Gone left out: no map file"));
    EXPECT_TRUE(log.contains("Preloaded map Maps/Broken left out: map definition unreadable"));
    EXPECT_TRUE(log.contains("Preloaded map Maps/Blank left out: missing sprite 'Meta/NoSuchPicture'"));
}

TEST_F(GameplaySettingsTest, BuildingsAndStyles) {
    settings->preloadedMaps = {Map(1, 2)};
    EXPECT_TRUE(settings->IsBuildingCustomizable(0, 0));
    EXPECT_FALSE(settings->IsBuildingCustomizable(0, 1));  // no styles
    EXPECT_FALSE(settings->IsBuildingCustomizable(0, 2));  // one past the last building
    EXPECT_FALSE(settings->IsBuildingCustomizable(-1, 0));
    EXPECT_FALSE(settings->IsBuildingCustomizable(1, 0));
    EXPECT_EQ(settings->GetAmountOfQuestsForBuilding(0, 1), 3);
    // A bad index gives -1, which cannot be confused with a building that has 0 quests.
    EXPECT_EQ(settings->GetAmountOfQuestsForBuilding(0, 2), -1);
    EXPECT_EQ(settings->GetAmountOfQuestsForBuilding(-1, 0), -1);

    EXPECT_EQ(settings->GetBuildingStyleSprite(0, 0, 1)->name, "style1");
    // The bad indices passed to the customization and quest lookups above logged nothing. The
    // picture lookups below do report theirs, which makes two errors by the end.
    EXPECT_TRUE(log.messages().empty());
    // A style id equal to the style count: the last level picture and the style error.
    EXPECT_EQ(settings->GetBuildingStyleSprite(0, 0, 2)->name, "level1");
    EXPECT_TRUE(
        log.contains("You are trying to access style (2) that does not exist in the building [0:0]\n"));
    // With no building there is no level picture to fall back on, so the result is null, unlike
    // for a bad style.
    EXPECT_EQ(settings->GetBuildingStyleSprite(0, 2, 0), nullptr);
    EXPECT_TRUE(log.contains("You are trying to access non existent building mapId:0 buildingId: 2\n"));
    EXPECT_EQ(log.count(engine::LogType::Error), 2u);
}

TEST_F(GameplaySettingsTest, SpawnerLookupTakesTheLowerTreeThenTheLowerLevel) {
    Entity spawner;
    ASSERT_TRUE(settings->TryGetSpawnerForItem(1, spawner));
    EXPECT_EQ(spawner.TreeID, 0);
    EXPECT_EQ(spawner.NodeID, 0);  // levels 0 and 1 both make tree 1
    ASSERT_TRUE(settings->TryGetSpawnerForItem(2, spawner));
    EXPECT_EQ(spawner.NodeID, 1);  // tree 0 level 1 before tree 3
    EXPECT_EQ(spawner.TreeID, 0);
    // A failed search overwrites the output, which still held the spawner found before, so a
    // caller cannot go on with a stale one.
    EXPECT_FALSE(settings->TryGetSpawnerForItem(3, spawner));
    EXPECT_TRUE(spawner.IsEmpty());
    EXPECT_FALSE(spawner.IsSpawner);
}

TEST_F(GameplaySettingsTest, ItemSpritesWithTheirErrors) {
    EXPECT_EQ(settings->GetItemSprite(1, 3), "item_1_3");
    EXPECT_EQ(settings->GetItemSprite(Vector2i(2, 0)), "item_2_0");
    EXPECT_TRUE(log.messages().empty());
    // Tree 4 and level 4 of tree 1 are one past the end, and -1 lies before the start on either
    // index. Both numbers must appear in the message as they were passed.
    for (auto [tree, level] : {std::pair{4, 0}, std::pair{-1, 0}, std::pair{1, 4}, std::pair{1, -1}}) {
        log.clear();
        EXPECT_EQ(settings->GetItemSprite(tree, level), "");
        EXPECT_TRUE(log.contains("[GameplayConfigurableSettings] Wrong sprite fetching arguments: " +
                                 std::to_string(tree) + ":" + std::to_string(level)));
    }
    // A valid item without a picture gives the same empty string but its own message, so the log
    // tells a bad index from a missing sprite.
    settings->itemTrees[1].itemSettings[2].Sprite.clear();
    log.clear();
    EXPECT_EQ(settings->GetItemSprite(1, 2), "");
    EXPECT_TRUE(log.contains("[GameplayConfigurableSettings] item sprite 1:2 is null"));
    EXPECT_EQ(settings->GetEntity(2, 3).NodeID, 3);
}

TEST_F(GameplaySettingsTest, CharactersForALevel) {
    // The third value is the level from which a character is available, inclusive: level 3 admits
    // a and b, but not c at 5. The flag before it plays no part here, as b is picked with false.
    settings->characters = {{"a", true, 1, 0}, {"b", false, 3, 1}, {"c", true, 5, 2}};
    // A fixed seed makes the draws repeatable, and 200 of them give both available characters
    // ample chance to appear.
    engine::Random::InitState(7);
    std::set<std::string> picked;
    for (int i = 0; i < 200; ++i)
        picked.insert(settings->GetRandomAvailableCharacterForLevel(3).characterSprite);
    EXPECT_EQ(picked, (std::set<std::string>{"a", "b"}));
    // No character is available at level 0, so an empty record comes back.
    EXPECT_EQ(settings->GetRandomAvailableCharacterForLevel(0).characterSprite, "");
}

TEST_F(GameplaySettingsTest, BubbleLookupsInsideAndOutsideTheList) {
    // Values in order: tree, bubbles per day, enabled, minimum completed quests, overriding
    // minimum item level, spawn chance. They differ within the first record, so a getter reading
    // the wrong field would show.
    bubbles->configData.bubbleDataPerTree = {{0, 4, true, 3, 6, 12.5f}, {1, 2, false, 1, 0, 3.f}};
    EXPECT_EQ(bubbles->AmountOfConfiguredTrees(), 2);
    EXPECT_TRUE(bubbles->GetIsEligibleForBubbleSpawns(0));
    EXPECT_EQ(bubbles->GetAmountOfBubblesAvailableDuringTheDay(0), 4);
    EXPECT_EQ(bubbles->GetBubbleMinimumCompletedQuestCount(0), 3);
    EXPECT_EQ(bubbles->GetOverridenMinimumItemLevelForBubble(0), 6);
    EXPECT_FLOAT_EQ(bubbles->GetBubbleItemSpawnChance(0), 12.5f);
    // For a tree outside the list both minimums become the largest int, a bar that no ordinary
    // quest count or item level reaches, while the daily amount and the chance are 0. Each value
    // on its own rules a bubble out.
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    for (int tree : {2, -1, 100}) {
        EXPECT_FALSE(bubbles->GetIsEligibleForBubbleSpawns(tree));
        EXPECT_EQ(bubbles->GetAmountOfBubblesAvailableDuringTheDay(tree), 0);
        EXPECT_EQ(bubbles->GetBubbleMinimumCompletedQuestCount(tree), kMax);
        EXPECT_EQ(bubbles->GetOverridenMinimumItemLevelForBubble(tree), kMax);
        EXPECT_EQ(bubbles->GetBubbleItemSpawnChance(tree), 0.f);
    }
    // The remote record replaces the list; a forced default reads the editor default.
    EXPECT_TRUE(bubbles->Deserialize(R"({"bubbleTimerInSeconds":45,"bubbleDataPerTree":[{"enable":true}]})"));
    EXPECT_EQ(bubbles->BubbleTimerInSeconds(), 45);
    // The list is replaced and not merged: the two entries set above give way to the single
    // received one.
    EXPECT_EQ(bubbles->AmountOfConfiguredTrees(), 1);
    // The editor default was left empty in this test, so forcing it brings the count from 1 to 0.
    bubbles->forceUseDefault = true;
    EXPECT_EQ(bubbles->AmountOfConfiguredTrees(), 0);
    EXPECT_FALSE(bubbles->GetIsEligibleForBubbleSpawns(0));
}

// The generator takes the number of entries from the item trees, so without the settings it logs
// and leaves the default untouched. With them it writes one entry per tree, using the index as
// tree id. The entries start disabled, so a tree has to be enabled before its other values matter.
TEST_F(GameplaySettingsTest, CreateDefaultDataNeedsTheSettings) {
    bubbles->CreateDefaultData();
    EXPECT_TRUE(log.contains("Data can not be generated, since gameplayConfigurableSettings is null"));
    EXPECT_TRUE(bubbles->configDataDefault.bubbleDataPerTree.empty());
    bubbles->gameplayConfigurableSettings = settings;
    bubbles->CreateDefaultData();
    const auto& perTree = bubbles->configDataDefault.bubbleDataPerTree;
    ASSERT_EQ(perTree.size(), settings->itemTrees.size());
    for (std::size_t i = 0; i < perTree.size(); ++i) {
        EXPECT_EQ(perTree[i].treeId, static_cast<int>(i));
        EXPECT_EQ(perTree[i].maxSpawnPerDay, 5);
        EXPECT_FALSE(perTree[i].enable);
        EXPECT_EQ(perTree[i].minimumLevel, 5);
        EXPECT_EQ(perTree[i].overridenMinimumItemLevelForBubble, 0);
        EXPECT_FLOAT_EQ(perTree[i].bubbleItemSpawnChance, 6.f);
    }
    EXPECT_TRUE(bubbles->configData.bubbleDataPerTree.empty());  // only the editor default
}

TEST_F(GameplaySettingsTest, GeneralSettingsFollowTheRemoteRecord) {
    auto* internal = e.CreateAsset<GameplayInternalSettings>("Internal");
    internal->configData.startingCoins = 100;
    // Both records start at 100, so a later difference between them can be traced to the remote
    // data.
    internal->configDataDefault.startingCoins = 100;
    EXPECT_EQ(internal->StartingCoins(), 100);
    EXPECT_TRUE(
        internal->Deserialize(R"({"startingCoins":250,"startingGems":9,"flashSaleIndicatorOnTasks":true})"));
    EXPECT_EQ(internal->StartingCoins(), 250);
    EXPECT_EQ(internal->StartingGems(), 9);
    EXPECT_TRUE(internal->flashSaleIndicatorOnTasks());
    // Accepting an empty record would wipe the values received before; the refusal keeps the 250.
    EXPECT_FALSE(internal->Deserialize("{}"));  // an all-default record is refused
    EXPECT_EQ(internal->StartingCoins(), 250);
    log.clear();
    // The current record holds 250 by now, so finding 100 in the log proves that the default
    // record was written out.
    internal->LogDefaultConfig();
    EXPECT_TRUE(log.contains(R"("startingCoins":100)"));
}

}  // namespace
