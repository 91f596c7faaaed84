// Map definitions read from content bundles: sprites resolved in the bundle's atlases.
#include <gtest/gtest.h>

#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/BundleWriter.h"
#include "engine/diag/Debug.h"
#include "meta/MapConfig.h"

using namespace tolvanne;

namespace {

// Two 8 by 8 sprites side by side fill the 16 by 8 texture. Map definitions name a sprite as atlas
// name, slash, sprite name, so "house1" here is "town/house1" in the JSON; renaming the atlas
// breaks every such name in these tests.
std::shared_ptr<engine::SpriteAtlas> Atlas() {
    auto tex = std::make_shared<engine::Texture>("town", 16, 8);
    auto atlas = std::make_shared<engine::SpriteAtlas>("town", tex);
    atlas->Add("house0", {0, 0, 8, 8});
    atlas->Add("house1", {8, 0, 8, 8});
    return atlas;
}

// A short definition that leaves out fields such as id and mapNameKey, so the test using it also
// shows that a map loads without them.
constexpr const char* kMap = R"({"creationTimestamp": 1700000000, "buildingData": [
  {"perLevelSprites": ["town/house0", "town/house1"], "styles": [],
   "buildingQuests": [{"currencyAmount": 40, "currencyType": 1, "experienceReward": 5,
                       "questNameKey": "Q/HOUSE", "questDescriptionKey": "Q/HOUSE_D"}]}],
  "questBatches": [{"maxChainsShownAtOnce": 1, "buildingIndexes": [0]}]})";

// Loaded bundles and the echo switch are shared by the whole process, so the destructor clears the
// one and restores the other. It runs after each test, also when an ASSERT has left the body
// early, which keeps one test's bundles from reaching the next.
class MapConfigBundleTest : public ::testing::Test {
protected:
    MapConfigBundleTest() {
        engine::Debug::SetEchoToStderr(false);
        // This runs once per test, before its body loads a bundle, so it is repeated when several
        // tests share a process and must bear that.
        MapConfig::RegisterBundleReader();
    }
    ~MapConfigBundleTest() override {
        engine::AssetBundle::UnloadAllAssetBundles();
        engine::Debug::SetEchoToStderr(true);
    }
};

TEST_F(MapConfigBundleTest, MapComesWithItsBuildingsQuestsAndSprites) {
    auto bundle = engine::AssetBundle::LoadFromMemory(
        engine::BundleWriter("maps").AddSpriteAtlas(*Atlas()).AddMapDefinition("Town", kMap).Build());
    ASSERT_TRUE(bundle);
    auto maps = bundle->LoadAllAssets<MapConfig>();
    ASSERT_EQ(maps.size(), 1u);
    const MapConfig& map = *maps[0];
    // The asset's name comes from the AddMapDefinition argument, since the JSON holds none.
    EXPECT_EQ(map.name, "Town");
    EXPECT_EQ(map.creationTimestamp, 1700000000u);
    ASSERT_EQ(map.buildingData.size(), 1u);
    ASSERT_EQ(map.buildingData[0].perLevelSprites.size(), 2u);
    // The sprite keeps its short name: the "town/" part only serves to find the atlas.
    EXPECT_EQ(map.buildingData[0].perLevelSprites[1]->name, "house1");
    ASSERT_EQ(map.buildingData[0].buildingQuests.size(), 1u);
    EXPECT_EQ(map.buildingData[0].buildingQuests[0].currencyAmount, 40);
    ASSERT_EQ(map.questBatches.size(), 1u);
    EXPECT_EQ(map.questBatches[0].buildingIndexes, std::vector<int>{0});
}

TEST_F(MapConfigBundleTest, AMapNamingAMissingSpriteOrNotJsonRefusesTheBundle) {
    engine::LogCapture log;
    const std::string missing = R"({"buildingData": [{"perLevelSprites": ["town/castle"]}]})";
    // One unresolved sprite is enough to refuse the whole bundle, even though its atlas is sound:
    // the atlas named "town" exists, but holds only house0 and house1.
    EXPECT_FALSE(engine::AssetBundle::LoadFromMemory(
        engine::BundleWriter("a").AddSpriteAtlas(*Atlas()).AddMapDefinition("m", missing).Build()));
    EXPECT_TRUE(log.contains("missing sprite 'town/castle'"));
    // The cut-off array "[1," fails as JSON before any sprite name could matter, so this bundle
    // needs no atlas. The same capture serves both loads because each check looks for a different
    // message.
    EXPECT_FALSE(
        engine::AssetBundle::LoadFromMemory(engine::BundleWriter("b").AddMapDefinition("m", "[1,").Build()));
    EXPECT_TRUE(log.contains("map definition unreadable"));
}

}  // namespace

namespace {

TEST_F(MapConfigBundleTest, TheWholeRecordReadsAndOptionalPicturesMayBeLeftOut) {
    const std::string full = R"({"id": 7, "creationTimestamp": 5, "mapNameKey": "Map/TOWN",
      "mapPosOffset": {"x": 1.5, "y": -2}, "mapSprite": "town/house0", "mapListUnfinished": "",
      "mapListFinished": "town/house1", "levelUpVFXScale": {"x": 2, "y": 2},
      "buildingData": [{"position": {"x": 10, "y": 20}, "perLevelSprites": ["town/house0", "town/house1"],
        "styles": ["town/house1"], "overridenQuestLocalOffset": [{"x": 0, "y": 3}],
        "levelUpVFXScale": {"x": 1, "y": 1},
        "buildingQuests": [{"currencyAmount": 40, "currencyType": 1, "experienceReward": 5,
          "questNameKey": "Q/HOUSE", "questDescriptionKey": "Q/HOUSE_D", "rewardItems": [{"x": 12, "y": 1}]}]}],
      "questBatches": [{"maxChainsShownAtOnce": 1, "buildingIndexes": [0]}]})";
    auto bundle = engine::AssetBundle::LoadFromMemory(
        engine::BundleWriter("full").AddSpriteAtlas(*Atlas()).AddMapDefinition("Town", full).Build());
    ASSERT_TRUE(bundle);
    const MapConfig& map = *bundle->LoadAllAssets<MapConfig>().at(0);
    EXPECT_EQ(map.id, 7u);
    EXPECT_EQ(map.mapNameKey, "Map/TOWN");
    EXPECT_FLOAT_EQ(map.mapPosOffset.x, 1.5f);
    EXPECT_FLOAT_EQ(map.mapPosOffset.y, -2.f);
    ASSERT_TRUE(map.mapSprite);
    EXPECT_EQ(map.mapSprite->name, "house0");
    EXPECT_FALSE(map.mapListUnfinished);
    ASSERT_TRUE(map.mapListFinished);
    EXPECT_FLOAT_EQ(map.levelUpVFXScale.x, 2.f);
    const BuildingData& building = map.buildingData.at(0);
    EXPECT_FLOAT_EQ(building.position.y, 20.f);
    ASSERT_EQ(building.overridenQuestLocalOffset.size(), 1u);
    EXPECT_FLOAT_EQ(building.overridenQuestLocalOffset[0].y, 3.f);
    ASSERT_EQ(building.buildingQuests.at(0).rewardItems.size(), 1u);
    EXPECT_EQ(building.buildingQuests[0].rewardItems[0], (Vector2i{12, 1}));
    // One building with one quest gives 1; the reward item inside the quest is not counted.
    EXPECT_EQ(map.QuestCount(), 1);
    // Pictures by index: one the lists lack counts as missing.
    EXPECT_EQ(building.LevelSprite(1)->name, "house1");
    // Two level sprites make 0 and 1 the valid indexes. One past the end and a negative index both
    // give an empty sprite instead of reading outside the list, and StyleSprite does the same past
    // its single entry.
    EXPECT_FALSE(building.LevelSprite(2));
    EXPECT_FALSE(building.LevelSprite(-1));
    EXPECT_TRUE(building.StyleSprite(0));
    EXPECT_FALSE(building.StyleSprite(1));
    // Building and Batch return pointers that are null outside their lists, so a caller has to
    // check before using one.
    EXPECT_EQ(map.Building(1), nullptr);
    EXPECT_EQ(map.Batch(-1), nullptr);

    engine::LogCapture log;
    // Optional covers leaving a picture out, not naming one that cannot be found: "town/tower"
    // refuses the bundle although the record asks for nothing else.
    const std::string named = R"({"mapListFinished": "town/tower"})";
    EXPECT_FALSE(engine::AssetBundle::LoadFromMemory(
        engine::BundleWriter("c").AddSpriteAtlas(*Atlas()).AddMapDefinition("m", named).Build()));
    EXPECT_TRUE(log.contains("missing sprite 'town/tower'"));
}

// A bundle may carry a map alone: the names its atlases do not hold are the game's own pictures.
TEST_F(MapConfigBundleTest, ANameNoAtlasHoldsIsOneOfTheGamesPictures) {
    // "lock" and "icon_coin" carry no atlas prefix and are not in the bundle's atlas, while
    // "town/house0" is, so one definition mixes both sources.
    const std::string map = R"({"mapSprite": "lock", "buildingData": [
      {"perLevelSprites": ["town/house0", "icon_coin"], "buildingQuests": [{"experienceReward": 5}]}]})";
    auto bundle = engine::AssetBundle::LoadFromMemory(
        engine::BundleWriter("pictures").AddSpriteAtlas(*Atlas()).AddMapDefinition("m", map).Build());
    ASSERT_TRUE(bundle);
    const MapConfig& read = *bundle->LoadAllAssets<MapConfig>().at(0);
    ASSERT_TRUE(read.mapSprite);
    EXPECT_EQ(read.mapSprite->name, "lock");
    // A sprite that is merely present would not prove the name was found, so the placeholder flag
    // is checked as well.
    EXPECT_FALSE(read.mapSprite->placeholder);
    EXPECT_EQ(read.buildingData.at(0).LevelSprite(0)->name, "house0");  // the atlas first
    EXPECT_EQ(read.buildingData.at(0).LevelSprite(1)->name, "icon_coin");

    // Only the set's names: not the game's other image files, nor paths a bundle makes up.
    for (const std::string name : {"Meta/NoSuchPicture", "Meta/HomeScenery", "../Sprites/Meta/HomeScenery"}) {
        SCOPED_TRACE(name);
        // A new capture for each name keeps a message logged in an earlier pass from satisfying
        // this one's check.
        engine::LogCapture log;
        const std::string unknown = R"({"mapListFinished": ")" + name + R"("})";
        // No atlas is added, so the name can only be looked up among the game's own pictures, and
        // its absence there refuses the bundle.
        EXPECT_FALSE(engine::AssetBundle::LoadFromMemory(
            engine::BundleWriter("d").AddMapDefinition("m", unknown).Build()));
        EXPECT_TRUE(log.contains("missing sprite '" + name + "'"));
    }
}

// The map is built in memory and needs no bundle or fixture. Only the lengths of the quest lists
// count, so default quests will do: 3 + 2 + 4 gives 9.
TEST(MapConfigTest, QuestCountAddsEveryBuildingsQuests) {
    MapConfig map;
    for (int quests : {3, 2, 4}) {
        BuildingData building;
        building.buildingQuests.resize(static_cast<std::size_t>(quests));
        map.buildingData.push_back(building);
    }
    EXPECT_EQ(map.QuestCount(), 9);
    EXPECT_EQ(map.BuildingCount(), 3);
    // Adding buildings leaves the batches alone: they are a list of their own, empty here, and the
    // quest count does not depend on them.
    EXPECT_EQ(map.BatchCount(), 0);
}

}  // namespace
