// Map definitions read from content bundles: sprites resolved in the bundle's atlases.
#include <gtest/gtest.h>

#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/BundleWriter.h"
#include "engine/diag/Debug.h"
#include "meta/MapConfig.h"

using namespace tolvanne;

namespace {

std::shared_ptr<engine::SpriteAtlas> Atlas() {
    auto tex = std::make_shared<engine::Texture>("town", 16, 8);
    auto atlas = std::make_shared<engine::SpriteAtlas>("town", tex);
    atlas->Add("house0", {0, 0, 8, 8});
    atlas->Add("house1", {8, 0, 8, 8});
    return atlas;
}

constexpr const char* kMap = R"({"creationTimestamp": 1700000000, "buildingData": [
  {"perLevelSprites": ["town/house0", "town/house1"], "styles": [],
   "buildingQuests": [{"currencyAmount": 40, "currencyType": 1, "experienceReward": 5,
                       "questNameKey": "Q/HOUSE", "questDescriptionKey": "Q/HOUSE_D"}]}],
  "questBatches": [{"maxChainsShownAtOnce": 1, "buildingIndexes": [0]}]})";

class MapConfigBundleTest : public ::testing::Test {
protected:
    MapConfigBundleTest() {
        engine::Debug::SetEchoToStderr(false);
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
    EXPECT_EQ(map.name, "Town");
    EXPECT_EQ(map.creationTimestamp, 1700000000u);
    ASSERT_EQ(map.buildingData.size(), 1u);
    ASSERT_EQ(map.buildingData[0].perLevelSprites.size(), 2u);
    EXPECT_EQ(map.buildingData[0].perLevelSprites[1]->name, "house1");
    ASSERT_EQ(map.buildingData[0].buildingQuests.size(), 1u);
    EXPECT_EQ(map.buildingData[0].buildingQuests[0].currencyAmount, 40);
    ASSERT_EQ(map.questBatches.size(), 1u);
    EXPECT_EQ(map.questBatches[0].buildingIndexes, std::vector<int>{0});
}

TEST_F(MapConfigBundleTest, AMapNamingAMissingSpriteOrNotJsonRefusesTheBundle) {
    engine::LogCapture log;
    const std::string missing = R"({"buildingData": [{"perLevelSprites": ["town/castle"]}]})";
    EXPECT_FALSE(engine::AssetBundle::LoadFromMemory(
        engine::BundleWriter("a").AddSpriteAtlas(*Atlas()).AddMapDefinition("m", missing).Build()));
    EXPECT_TRUE(log.contains("missing sprite 'town/castle'"));
    EXPECT_FALSE(
        engine::AssetBundle::LoadFromMemory(engine::BundleWriter("b").AddMapDefinition("m", "[1,").Build()));
    EXPECT_TRUE(log.contains("map definition unreadable"));
}

}  // namespace
