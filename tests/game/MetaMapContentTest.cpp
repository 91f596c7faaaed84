// The shipped meta maps as the game gets them: the preloaded map from the design data, the others
// packed into their content bundle and read back. Their size, prices, pictures and layout, their
// batches played through by the model to the end of content, the level-up rewards of every level
// they make reachable, the building styles and the terms of every key they name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/model/CurrencyType.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/BundleSourceFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/render/Sprites.h"
#include "framework/services/LocalizationAsset.h"
#include "meta/BuildingCustomizationConfig.h"
#include "meta/MapConfig.h"
#include "meta/MetaMapController.h"

using namespace tolvanne;
namespace fs = std::filesystem;

namespace {

constexpr const char* kBundle = "map-harbour";
// A map segment as the map camera shows it on a 1080 x 1920 screen: 10 world units high.
constexpr float kSegmentHeight = 10;
// 10 * 1080 / 1920 = 5.625 units, so a segment centred on the origin reaches 2.8125 to each side.
constexpr float kSegmentWidth = kSegmentHeight * 1080.f / 1920.f;

// What each shipped map is, in map order.
struct Shape {
    const char* name;
    bool preloaded;
    int minBuildings, maxBuildings;
    int minQuests, maxQuests;
    int minBatches, maxBatches;
    int minPrice, maxPrice;  // coins
};
// Rows are matched to maps by index, so a new map needs its row at the same position. Preloaded
// rows must come first, because the test compares the flag with m < preloadedCount. The zero
// bounds of the last row demand a map with no buildings, quests or batches.
constexpr Shape kShapes[] = {
    {"Village", true, 5, 5, 18, 18, 2, 3, 10, 99},
    {"Harbour", false, 7, 8, 25, 35, 3, 4, 100, 999},
    {"CastleHill", false, 7, 8, 25, 35, 3, 4, 1000, 9999},
    {"ComingSoon", false, 0, 0, 0, 0, 0, 0, 0, 0},
};

// Holds the maps from both sources: the design asset brings the preloaded one, the bundle brings
// the others through loadedMapsSource, and Maps() gives the tests the joined list.
class MetaMapContentTest : public ::testing::Test {
protected:
    // Uses EXPECT throughout because gtest's ASSERT macros return from the function and cannot be
    // used in a constructor. A failed step is therefore reported and the rest of the set-up still
    // runs.
    MetaMapContentTest() {
        engine::Debug::SetEchoToStderr(false);
        MapConfig::RegisterBundleReader();
        settings = e.CreateAsset<GameplayConfigurableSettings>("Design");
        EXPECT_TRUE(settings->LoadEditorState(GameplayConfigurableSettings::kAssetName));
        // Counts only the maps stored in the design asset, so the tests can tell them from those
        // of the bundle.
        preloadedCount = settings->preloadedMaps.size();
        // The process id in the folder name keeps test processes that run side by side from
        // overwriting each other's bundle.
        const fs::path file =
            fs::temp_directory_path() / ("tolvanne-meta-content-" + std::to_string(::getpid())) / kBundle;
        std::string error;
        EXPECT_TRUE(engine::BundleSourceFolder::Pack(
            std::string(TOLVANNE_CONTENT_DIR) + "/Bundles/" + kBundle, file.string(), error))
            << error;
        std::ifstream in(file, std::ios::binary);
        // The empty braces make the end-of-stream iterator, so the whole file is read. From here
        // on only the bytes are needed, and the temporary folder can go before the bundle is
        // loaded.
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        in.close();
        fs::remove_all(file.parent_path());
        // If the bundle cannot be read, bundleMaps stays empty and the map count in the first test
        // comes out wrong.
        if (auto bundle = engine::AssetBundle::LoadFromMemory(bytes))
            bundleMaps = bundle->LoadAllAssets<MapConfig>();
        // Returns a copy of the list at each call. It captures this, so it may be called only
        // while the fixture exists.
        settings->loadedMapsSource = [this] { return bundleMaps; };
        // Any message logged during the set-up fails the test. gtest evaluates the streamed part
        // only on failure, so front() is not called on an empty list.
        EXPECT_TRUE(log.messages().empty()) << log.messages().front();
    }
    ~MetaMapContentTest() override {
        // Bundles are unloaded for the whole process, so the next test's fixture starts with none
        // loaded.
        engine::AssetBundle::UnloadAllAssetBundles();
        engine::Debug::SetEchoToStderr(true);
    }
    const GameplayConfigurableSettings::Maps& Maps() { return settings->Map(); }
    // With the bounds in kShapes the sum lies between 18 + 25 + 25 = 68 and 18 + 35 + 35 = 88.
    int TotalQuests() {
        int total = 0;
        for (const auto& map : Maps()) total += map->QuestCount();
        return total;
    }

    // Declared before the engine, so it is already there when the engine and the assets are
    // created.
    engine::LogCapture log;
    engine::Engine e;
    GameplayConfigurableSettings* settings = nullptr;
    std::size_t preloadedCount = 0;
    std::vector<std::shared_ptr<MapConfig>> bundleMaps;
};

TEST_F(MetaMapContentTest, EveryMapHasItsSizePricesAndExperience) {
    // Must stop the test on a mismatch, since the loop below indexes Maps() by the rows of
    // kShapes.
    ASSERT_EQ(Maps().size(), std::size(kShapes));
    EXPECT_EQ(preloadedCount, 1u);  // a first start shows map 0 before any download
    for (std::size_t m = 0; m < std::size(kShapes); ++m) {
        const Shape& shape = kShapes[m];
        const MapConfig& map = *Maps()[m];
        SCOPED_TRACE(shape.name);
        EXPECT_EQ(map.name, shape.name);
        EXPECT_EQ(m < preloadedCount, shape.preloaded);
        EXPECT_GE(map.BuildingCount(), shape.minBuildings);
        EXPECT_LE(map.BuildingCount(), shape.maxBuildings);
        EXPECT_GE(map.QuestCount(), shape.minQuests);
        EXPECT_LE(map.QuestCount(), shape.maxQuests);
        EXPECT_GE(map.BatchCount(), shape.minBatches);
        EXPECT_LE(map.BatchCount(), shape.maxBatches);
        EXPECT_FALSE(map.mapNameKey.empty());
        // Starts again at 0 for each map but carries on from building to building. Equal
        // neighbours pass: 20, 20, 35 is fine, while 20, 15 fails.
        int lastPrice = 0;
        for (const BuildingData& building : map.buildingData)
            for (const QuestData& quest : building.buildingQuests) {
                EXPECT_EQ(quest.currencyType, static_cast<int>(CurrencyType::Coins));
                EXPECT_GE(quest.currencyAmount, shape.minPrice);
                EXPECT_LE(quest.currencyAmount, shape.maxPrice);
                EXPECT_GE(quest.currencyAmount, lastPrice) << "prices rise through the map";
                lastPrice = quest.currencyAmount;
                EXPECT_GT(quest.experienceReward, 0) << quest.questDescriptionKey;
                EXPECT_FALSE(quest.questNameKey.empty());
                EXPECT_FALSE(quest.questDescriptionKey.empty());
            }
    }
    EXPECT_GE(Maps()[0]->buildingData.at(0).QuestCount(), 4);  // the tutorial's building
}

TEST_F(MetaMapContentTest, EveryPictureIsOneOfThePictureSetAndTheLevelsHaveOneEach) {
    const engine::Pictures& set = engine::Sprites::PictureSet();
    int checked = 0;
    // ASSERT_TRUE returns from the lambda only, so a missing sprite is reported, left out of the
    // count, and the loop goes on with the next picture.
    auto check = [&](const engine::SpritePtr& sprite, const std::string& what) {
        ASSERT_TRUE(sprite) << what;
        EXPECT_TRUE(set.Has(sprite->name)) << what << ": " << sprite->name;
        EXPECT_FALSE(sprite->placeholder) << what;
        ++checked;
    };
    for (const auto& map : Maps()) {
        SCOPED_TRACE(map->name);
        check(map->mapSprite, "background");
        check(map->mapListUnfinished, "map list, unfinished");
        check(map->mapListFinished, "map list, finished");
        for (const BuildingData& building : map->buildingData) {
            // One picture for the untouched building and one after each quest: 4 quests need 5
            // pictures.
            EXPECT_EQ(building.perLevelSprites.size(), building.buildingQuests.size() + 1);
            for (const auto& sprite : building.perLevelSprites) check(sprite, "level");
            for (const auto& sprite : building.styles) check(sprite, "style");
        }
    }
    // Guards against loops that pass because the lists are empty. The smallest content the other
    // tests allow gives 4 * 3 = 12 map pictures, 68 + 19 = 87 level pictures and 3 * 2 * 3 = 18
    // styles, 117 in all.
    EXPECT_GT(checked, 100);
}

// Treats each building as a square around its position, in world units with the segment's centre
// at the origin.
TEST_F(MetaMapContentTest, BuildingsLieInsideTheirSegmentWithoutOverlapping) {
    struct Box {
        float left, right, bottom, top;
    };
    for (const auto& map : Maps()) {
        SCOPED_TRACE(map->name);
        std::vector<Box> boxes;
        for (const BuildingData& building : map->buildingData) {
            // The largest picture of the building, at its own pixels per unit.
            float half = 0;
            // Takes half of the longest side over all levels, so the building fits at every stage.
            // A picture of 300 x 200 pixels at 100 pixels per unit gives 300 / 100 / 2 = 1.5.
            for (const auto& sprite : building.perLevelSprites)
                half = std::max(
                    half, std::max(sprite->rect.width, sprite->rect.height) / sprite->pixelsPerUnit / 2);
            // With half 1.5 and position x = 1 the box runs from -0.5 to 2.5, inside the right
            // edge at 2.8125.
            const Box box{building.position.x - half, building.position.x + half, building.position.y - half,
                          building.position.y + half};
            EXPECT_GE(box.left, -kSegmentWidth / 2);
            EXPECT_LE(box.right, kSegmentWidth / 2);
            EXPECT_GE(box.bottom, -kSegmentHeight / 2);
            EXPECT_LE(box.top, kSegmentHeight / 2);
            for (std::size_t other = 0; other < boxes.size(); ++other) {
                const Box& b = boxes[other];
                // Boxes are apart when one ends before the other begins on either axis; touching
                // edges count as apart.
                const bool apart =
                    box.right <= b.left || b.right <= box.left || box.top <= b.bottom || b.top <= box.bottom;
                EXPECT_TRUE(apart) << "building " << boxes.size() << " overlaps building " << other;
            }
            // Added only after the comparisons, so a building never meets itself, each pair is
            // tested once, and boxes.size() is the current building's index in the message above.
            boxes.push_back(box);
        }
    }
}

// Some buildings place their quest bubble themselves; each override is a finite offset that
// keeps the bubble near its building.
TEST_F(MetaMapContentTest, SomeBuildingsOverrideTheirQuestOffsetNearby) {
    int overriding = 0;
    for (const auto& map : Maps())
        for (const BuildingData& building : map->buildingData) {
            // An empty list means the building has no override; a list with several offsets still
            // counts as one building.
            if (!building.overridenQuestLocalOffset.empty()) ++overriding;
            for (const auto& offset : building.overridenQuestLocalOffset) {
                EXPECT_TRUE(std::isfinite(offset.x) && std::isfinite(offset.y)) << map->name;
                EXPECT_GT(offset.y, 0) << map->name;
                // The limit is on the sum of both distances: (0.5, 0.8) gives 1.3 and passes,
                // (0.9, 0.7) gives 1.6 and fails.
                EXPECT_LT(std::abs(offset.x) + std::abs(offset.y), 1.5f) << map->name;
            }
        }
    EXPECT_GE(overriding, 2);
}

// The model offers every quest of every map exactly once, batch by batch, and ends on the last map
// with all of its quests done: the batches cover every building and the last completes each map.
TEST_F(MetaMapContentTest, TheModelPlaysEveryQuestOnceToTheEndOfContent) {
    e.BeginLifecycleBatch();
    auto* model = engine::GameObject::Create("MetaMap")->AddComponent<MetaMapController>();
    // Set inside the lifecycle batch, so the model has its maps before the batch ends and before
    // its default state is created.
    model->settings = settings;
    e.EndLifecycleBatch();
    model->RecreateDefaultStateCloud();
    const int total = TotalQuests();
    std::vector<int> offeredPerMap(Maps().size());
    // The number of steps is fixed beforehand, so a model that stops offering quests fails the
    // assert below and one that offers too many fails the checks after the loop.
    for (int step = 0; step < total; ++step) {
        // Read before the increment, because finishing a map's last quest can move the model to
        // the next map and the quest would be counted there.
        const int map = model->CurrentMapID();
        ASSERT_FALSE(model->CurrentQuestChainIndexes().empty()) << "no quest offered after " << step;
        const int building = model->CurrentQuestChainIndexes().front();
        // An offered building must still have a level to gain; a finished one offered again stops
        // the test here.
        ASSERT_LT(model->GetBuildingLevel(map, building), model->GetBuildingMaxLevel(map, building));
        model->IncrementBuildingLevel(map, building);
        ++offeredPerMap[static_cast<std::size_t>(map)];
    }
    for (std::size_t m = 0; m < Maps().size(); ++m)
        EXPECT_EQ(offeredPerMap[m], Maps()[m]->QuestCount()) << Maps()[m]->name;
    EXPECT_EQ(model->GetTotalCompletedQuests(), total);
    EXPECT_EQ(model->GetSumOfBuildingsLevels(), total);
    // The last map has no quests, so the model must move on to it by itself once the map before it
    // is done.
    EXPECT_EQ(model->CurrentMapID(), static_cast<int>(Maps().size()) - 1);  // the coming-soon map
    EXPECT_TRUE(MetaMapController::AreAllMapsCompleted());
    EXPECT_TRUE(model->CurrentQuestChainIndexes().empty());
}

TEST_F(MetaMapContentTest, EveryReachableLevelHasARewardAndSomeGiveChests) {
    // Allows one level per quest on top of the starting level 1: 68 quests reach level 69. More
    // quests therefore need a longer reward list.
    const int topLevel = 1 + TotalQuests();
    ASSERT_GE(static_cast<int>(settings->levelUpRewards.size()), topLevel);
    int chests = 0;
    for (int level = 2; level <= topLevel; ++level) {
        // Entry 0 belongs to level 1, so reaching level 2 reads entry 1. The loop starts at 2
        // because nobody levels up to 1.
        const auto& rewards = settings->levelUpRewards[static_cast<std::size_t>(level - 1)].rewards;
        EXPECT_FALSE(rewards.empty()) << "level " << level;
        // An item is a pair of indexes: x picks the item tree, y the place in that tree. The
        // asserts on x must come first, since x is used as an index right after them.
        for (const Vector2i& item : rewards) {
            ASSERT_GE(item.x, 0);
            ASSERT_LT(item.x, static_cast<int>(settings->itemTrees.size())) << "level " << level;
            EXPECT_GE(item.y, 0);
            EXPECT_LT(item.y, settings->itemTrees[static_cast<std::size_t>(item.x)].Length())
                << "level " << level;
            // Items of tree 12 are the ones counted as chests; the comparison adds 1 or 0.
            chests += item.x == 12;
        }
    }
    // At least one chest for every ten levels, rounded down: 69 levels need 6.
    EXPECT_GE(chests, topLevel / 10);
}

TEST_F(MetaMapContentTest, BuildingsWithStylesAreTheCustomizationEntries) {
    auto* config = e.CreateAsset<BuildingCustomizationConfig>("Customization");
    ASSERT_TRUE(config->LoadEditorState(BuildingCustomizationConfig::kAssetName));
    EXPECT_EQ(config->configID, "BuildingCustomization");
    // Runs all checks on both records, so a change to one that is not made in the other fails.
    for (bool useDefault : {false, true}) {
        config->forceUseDefault = useDefault;
        SCOPED_TRACE(useDefault ? "default record" : "record");
        std::size_t entries = 0;
        for (int m = 0; m < static_cast<int>(Maps().size()); ++m) {
            const MapConfig& map = *Maps()[static_cast<std::size_t>(m)];
            int styled = 0;
            for (int b = 0; b < map.BuildingCount(); ++b) {
                SCOPED_TRACE(map.name + " building " + std::to_string(b));
                const BuildingData& building = *map.Building(b);
                // Compared in both directions: a building with styles needs an entry, and one
                // without styles must not have any. The design settings have to give the same
                // answer as the configuration.
                EXPECT_EQ(config->HasCustomizationOptions(m, b), !building.styles.empty());
                EXPECT_EQ(settings->IsBuildingCustomizable(m, b), !building.styles.empty());
                if (building.styles.empty()) continue;
                ++styled;
                EXPECT_EQ(building.styles.size(), 3u);
                const auto options = config->GetCustomizationOptions(m, b);
                ASSERT_EQ(options.size(), building.styles.size());
                std::set<int> ids;
                for (std::size_t o = 0; o < options.size(); ++o) {
                    // Options must stand in the order of the enum values, because the position is
                    // cast to the type: 0, 1, 2.
                    EXPECT_EQ(options[o].customizationType, static_cast<CustomizationType>(o));
                    ids.insert(options[o].styleId);
                    EXPECT_TRUE(building.StyleSprite(options[o].styleId));
                }
                // The set drops repeated ids, so a smaller size means that two options share a
                // style.
                EXPECT_EQ(ids.size(), options.size());
                EXPECT_GE(config->GetAmountOfDiamondsRequired(m, b), 10);
                EXPECT_LE(config->GetAmountOfDiamondsRequired(m, b), 99);
            }
            entries += static_cast<std::size_t>(styled);
            if (map.QuestCount() > 0) {
                EXPECT_GE(styled, 2) << map.name;
                EXPECT_LE(styled, 3) << map.name;
            }
        }
        const auto& data = useDefault ? config->configDataDefault.buildingCustomizationData
                                      : config->configData.buildingCustomizationData;
        // The loops above ask only about buildings that exist. Comparing the totals also catches
        // surplus entries, such as one for a map or building index beyond the content.
        EXPECT_EQ(data.size(), entries) << "an entry for a building without styles";
    }
}

TEST_F(MetaMapContentTest, EveryTermTheMapsNameIsTranslatedInEveryLanguage) {
    // A set, so a key used by several quests is looked up once per language.
    std::set<std::string> keys;
    for (const auto& map : Maps()) {
        keys.insert(map->mapNameKey);
        for (const BuildingData& building : map->buildingData)
            for (const QuestData& quest : building.buildingQuests) {
                keys.insert(quest.questNameKey);
                keys.insert(quest.questDescriptionKey);
            }
    }
    // A separate instance, so the source folder and language of the shared
    // LocalizationAsset::Main() stay as they are.
    LocalizationAsset asset;
    asset.SetSourceFolder(std::string(TOLVANNE_CONTENT_DIR) + "/Localization");
    const LocalizationLanguage* english = nullptr;
    for (const auto& language : asset.languages())
        if (language.name == "English") english = &language;
    ASSERT_NE(english, nullptr);
    int languages = 0;
    for (const auto& language : asset.languages()) {
        if (!language.enabled) continue;
        ++languages;
        for (const std::string& key : keys) {
            const auto found = language.terms.find(key);
            ASSERT_NE(found, language.terms.end()) << language.name << " lacks " << key;
            EXPECT_FALSE(found->second.empty()) << language.name << " " << key;
            // Recognizes English by address, which relies on languages() giving out the same
            // stored list at each call.
            if (&language != english) {
                // A text equal to the English one counts as untranslated, so each key needs a
                // wording of its own in the other languages.
                EXPECT_NE(found->second, english->terms.at(key)) << language.name << " copies " << key;
            }
        }
    }
    // Keeps the test from passing when few languages were loaded or enabled, since disabled ones
    // are skipped.
    EXPECT_GE(languages, 6);
    EXPECT_EQ(english->terms.at(Maps().back()->mapNameKey), "Coming soon");
}

}  // namespace
