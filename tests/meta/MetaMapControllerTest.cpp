// The meta map's progress: levels, batches, chains, maps, level-up rewards and the cloud record.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MetaMapFixture.h"
#include "board/economy/ExperienceState.h"
#include "board/model/LevelUpRewards.h"
#include "board/upgrades/SaveLoadCompatibilityUtility.h"
#include "framework/save/SaveLoadManager.h"
#include "meta/MetaMapProxy.h"

using namespace tolvanne;
using metatest::Map;

namespace {

using Maps = GameplayConfigurableSettings::Maps;

// Puts the captured lines into one string, so that a failed log check prints what was written and
// not just that the expected text was absent.
std::string Joined(const engine::LogCapture& log) {
    std::string out;
    for (const std::string& line : log.messages()) out += line + "\n";
    return out;
}

// Gives the suite its own name over the shared fixture. The fixture creates settings but no model,
// so a test has to call Make before it touches the model pointer.
class MetaMapControllerTest : public metatest::MetaMapFixture {};

// Three buildings on two maps get global ids that run on from map to map: 0 and 1 on map 0, then 2
// on map 1. In a batch the first number is how many chains run at once and the list holds building
// indexes within the map, so {1, {0, 1}} opens with chain 0 alone.
TEST_F(MetaMapControllerTest, ANewPlayerStartsOnTheFirstBuildingAtLevelOne) {
    Make({Map({2, 1}, {{1, {0, 1}}}), Map({1}, {{1, {0}}})});
    EXPECT_EQ(MetaMapController::GetSumOfBuildingsLevels(), 0);
    EXPECT_EQ(model->CurrentMapID(), 0);
    EXPECT_EQ(model->CurrentQuestBatchIndex(), 0);
    EXPECT_EQ(Chains(), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(model->GetCurrentBuildingID(0), 0);
    EXPECT_EQ(model->TotalBuildingCount(), 3);
    for (int id = 0; id < 3; ++id) EXPECT_EQ(model->GetBuildingLevel(id), 0) << id;
    EXPECT_EQ(model->GetTotalCompletedQuests(), 0);
    EXPECT_FALSE(MetaMapController::AreAllMapsCompleted());
}

// One step: the building raised, then where the map, the batch and the chains stand and whether
// the end of the content was announced.
struct Step {
    // The map and building raised are local indexes, as IncrementBuildingLevel takes them, not a
    // global id. wantEnd defaults to false, so a row names it just where the step finishes all the
    // content.
    int map, building;
    int wantMap, wantBatch;
    std::vector<std::int32_t> wantChains;
    bool wantEnd = false;
};
struct Walk {
    const char* name;
    // Read side by side with batches: the loop below runs over the size of quests and indexes
    // both, so a walk needs one batch list per map, even if that list is empty.
    std::vector<std::vector<int>> quests;  // per map, per building
    std::vector<std::vector<QuestBatch>> batches;
    std::vector<Step> steps;
};

TEST_F(MetaMapControllerTest, LevelsMoveBatchesChainsAndMapsOn) {
    // A step row reads map, building, then the wanted map, batch, chains and end. In the first
    // walk, raising building 0 finishes batch 0 and batch 1 opens two chains, {1, 2}. Raising 1
    // hands its place to the next free index, giving {3, 2}. Raising 2 finds no index left and its
    // entry goes, giving {3}. Raising 3 ends the content, and the last chain stays listed.
    const Walk walk[] = {
        // A finished chain takes the next free index up to the batch's largest, else it goes.
        {"chains replaced then dropped",
         {{1, 1, 1, 1}},
         {{{1, {0}}, {2, {1, 2, 3}}}},
         {{0, 0, 0, 1, {1, 2}}, {0, 1, 0, 1, {3, 2}}, {0, 2, 0, 1, {3}}, {0, 3, 0, 1, {3}, true}}},
        // Indexes between a batch's listed ones are offered too.
        {"between listed indexes",
         {{1, 1, 1}, {1}},
         {{{1, {0, 2}}}, {{1, {0}}}},
         {{0, 0, 0, 0, {1}}, {0, 1, 0, 0, {2}}, {0, 2, 1, 0, {0}}}},
        {"the next map when the map is done",
         {{1}, {2, 1}},
         {{{1, {0}}}, {{2, {0, 1}}}},
         {{0, 0, 1, 0, {0, 1}}, {1, 1, 1, 0, {0}}, {1, 0, 1, 0, {0}}, {1, 0, 1, 0, {0}, true}}},
        // When a dropped entry's place is taken by a finished chain, that one is advanced too.
        {"a finished chain behind a dropped one",
         {{1, 1, 1, 1}},
         {{{1, {0, 2}}, {3, {1, 2, 3}}}},
         {{0, 0, 0, 0, {1}}, {0, 1, 0, 0, {2}}, {0, 2, 0, 1, {3}}, {0, 3, 0, 1, {3}, true}}},
        // A batch that an earlier batch's walk already finished is stepped over to the next.
        {"a batch finished before it starts",
         {{1, 1, 1, 1}},
         {{{1, {0, 2}}, {2, {1, 2}}, {1, {3}}}},
         {{0, 0, 0, 0, {1}}, {0, 1, 0, 0, {2}}, {0, 2, 0, 2, {3}}}},
        // Every quest of the last map done while an earlier batch is current: the end, not a map
        // past the last.
        {"the last map done in an earlier batch",
         {{1, 1}},
         {{{2, {0, 1}}, {1, {1}}}},
         {{0, 0, 0, 0, {1}}, {0, 1, 0, 0, {1}, true}}},
        // A map without batches offers nothing and the steps never index its empty batch list.
        {"into a map without batches", {{1}, {2}}, {{{1, {0}}}, {}}, {{0, 0, 1, 0, {}}, {1, 0, 1, 0, {}}}},
    };
    for (const Walk& w : walk) {
        SCOPED_TRACE(w.name);
        Maps maps;
        for (std::size_t m = 0; m < w.quests.size(); ++m) maps.push_back(Map(w.quests[m], w.batches[m]));
        // Make does not remove the object of the walk before, and that model was given the old
        // settings. The new maps therefore go into a settings asset of their own instead of being
        // put under a model that has state for other maps.
        settings->preloadedMaps.clear();
        settings = e.CreateAsset<GameplayConfigurableSettings>(w.name);
        Make(maps);
        for (const Step& s : w.steps) {
            SCOPED_TRACE("raising " + std::to_string(s.map) + ":" + std::to_string(s.building));
            // Cleared before each step, so the count checked below belongs to this raise alone and
            // an end announced too early fails at its own step.
            loaded = 0;
            model->IncrementBuildingLevel(s.map, s.building);
            EXPECT_EQ(model->CurrentMapID(), s.wantMap);
            EXPECT_EQ(model->CurrentQuestBatchIndex(), s.wantBatch);
            EXPECT_EQ(Chains(), s.wantChains);
            // The end of the content is announced through the same event as a finished load. Going
            // on to a next batch or map must leave the counter at 0.
            EXPECT_EQ(loaded, s.wantEnd ? 1 : 0);
        }
    }
}

// Building 0 has two quests, so two raises complete it and the only chain moves on to building 1.
// The listener must receive the level after the raise. The sum of levels and the quest counter are
// separate figures that both have to reach 2.
TEST_F(MetaMapControllerTest, ARaisedLevelIsCountedSavedAndAnnounced) {
    Make({Map({2, 1}, {{1, {0, 1}}}), Map({1}, {{1, {0}}})});
    std::vector<std::string> raised;
    model->onBuildingLevelIncremented.Add([&](int map, int building, int level) {
        raised.push_back(std::to_string(map) + ":" + std::to_string(building) + "=" + std::to_string(level));
    });
    model->IncrementBuildingLevel(0, 0);
    model->IncrementBuildingLevel(0, 0);
    EXPECT_EQ(raised, (std::vector<std::string>{"0:0=1", "0:0=2"}));
    // Make clears the save state as its last step, so a request seen here can come only from the
    // two raises.
    EXPECT_TRUE(SaveLoadManager::CloudSaveRequested());
    EXPECT_EQ(MetaMapController::GetSumOfBuildingsLevels(), 2);
    EXPECT_EQ(model->GetCompletedQuestsCountOnMap(0), 2);
    EXPECT_EQ(MetaMapController::GetTotalQuestCompletedCount(), 2);
    EXPECT_EQ(model->GetCurrentBuildingID(0), 1);
    EXPECT_EQ(MetaMapController::GatAmountOfFullyCompletedBuildings(), 1);
}

// The map and the local index must each be checked before they are added up to a global id. Map 1
// starts at offset 2, so (1, -1) would pass a check made only on the sum. The last two pairs cover
// a map below the list and one past it.
TEST_F(MetaMapControllerTest, AnIndexOutsideItsMapRaisesNothing) {
    Make({Map({2, 1}, {{1, {0, 1}}}), Map({1}, {{1, {0}}})});
    // (1, -1) and (0, 2) would be the global ids 1 and 2: buildings of other maps.
    for (auto [map, building] : {std::pair{1, -1}, std::pair{0, 2}, std::pair{-1, 0}, std::pair{2, 0}}) {
        model->IncrementBuildingLevel(map, building);
        EXPECT_EQ(MetaMapController::GetSumOfBuildingsLevels(), 0) << map << ":" << building;
    }
    // A refused raise must leave no trace at all: no save request and no finished quest, besides
    // the unchanged levels.
    EXPECT_FALSE(SaveLoadManager::CloudSaveRequested());
    EXPECT_EQ(model->GetTotalCompletedQuests(), 0);
}

// Two kinds of neutral answer are fixed here. A lookup by map and building gives -1 for a place
// that does not exist, while a lookup of the level by global id gives 0, so callers cannot treat
// the two overloads alike.
TEST_F(MetaMapControllerTest, QueriesGiveNeutralAnswersOutsideTheConfiguration) {
    auto map = Map({3, 2, 4}, {{1, {0, 1, 2}}});
    // Two quests give three pictures in Map, for levels 0 to 2. Cutting the list to two leaves
    // level 1 as the last one with a picture, although the quest count, and with it the maximum
    // level, is still 2.
    map->buildingData[1].perLevelSprites.resize(2);  // one picture short
    map->buildingData[2].styles = {std::make_shared<engine::Sprite>(), std::make_shared<engine::Sprite>(),
                                   std::make_shared<engine::Sprite>()};
    Make({map, Map({1}, {{1, {0}}})});
    // This is the sum of the quests, 3 + 2 + 4. GetTotalQuestCountOnGivenMap below answers 3 for
    // the same map, which is its number of buildings, so the two calls are not interchangeable.
    EXPECT_EQ(model->GetQuestCountOnMap(0), 9);
    EXPECT_EQ(model->GetQuestCountOnMap(2), 0);
    EXPECT_EQ(model->GetTotalQuestCountOnGivenMap(0), 3);
    EXPECT_EQ(model->GetBuildingIDOffsetForMap(1), 3);
    EXPECT_EQ(model->GetBuildingIDOffsetForMap(5), 0);
    EXPECT_EQ(model->GetBuildingLevel(0, 3), -1);
    EXPECT_EQ(model->GetBuildingLevel(-1, 0), -1);
    EXPECT_EQ(model->GetBuildingLevel(99), 0);
    // The two maps hold 3 + 1 buildings, so 3 is the last valid global id and 4 is the first one
    // past the end.
    EXPECT_EQ(model->GetBuilding(4), nullptr);
    EXPECT_EQ(model->GetBuildingStyle(0, 3), -1);
    EXPECT_EQ(model->GetBuildingMaxLevel(0, 1), 2);
    // The level is capped at the last picture, so the short building never completes its batch.
    model->IncrementBuildingLevel(0, 1);
    model->IncrementBuildingLevel(0, 1);
    EXPECT_EQ(model->GetBuildingLevel(0, 1), 1);
    // The lookup by global id returns the stored level, 2, while the lookup by map and building
    // just above caps it at the last picture, 1. Both raises were recorded; the cap applies to
    // what is read.
    EXPECT_EQ(model->GetBuildingLevel(1), 2);

    // Styles and their bought flags ask for no save of their own.
    SaveLoadManager::ResetSharedState();
    // Style 0 has no bought flag, so marking it leaves nothing to read back. Styles 1 and 2 have a
    // flag each, and buying 2 must not mark 1. Building 9 does not exist, and marking it is
    // ignored.
    MetaMapController::SetBuildingStyleAsBuy(0, 2, 0);
    EXPECT_FALSE(MetaMapController::IsBuildingStyleBought(0, 2, 0));
    MetaMapController::SetBuildingStyleAsBuy(0, 2, 2);
    EXPECT_TRUE(MetaMapController::IsBuildingStyleBought(0, 2, 2));
    EXPECT_FALSE(MetaMapController::IsBuildingStyleBought(0, 2, 1));
    MetaMapController::SetBuildingStyleAsBuy(0, 9, 1);
    EXPECT_FALSE(MetaMapController::IsBuildingStyleBought(0, 9, 1));
    MetaMapController::SetStyleOfTheBuilding(0, 2, 2);
    EXPECT_EQ(MetaMapController::GetBuildingStyleId(0, 2), 2);
    EXPECT_FALSE(SaveLoadManager::CloudSaveRequested());
}

TEST_F(MetaMapControllerTest, ALevelUpPushesThatLevelsRewardsOnly) {
    // Entries start at level 1, so reaching level 2 hands out the second entry, {12, 1} and {9,
    // 0}. The first entry must not be given again along with it.
    settings->levelUpRewards = {LevelUpRewards{{{12, 0}}}, LevelUpRewards{{{12, 1}, {9, 0}}}};
    Make({Map({2}, {{1, {0}}})});
    int given = 0;
    model->onLevelUpRewardGiven.Add([&] { ++given; });
    ExperienceState state;
    state.newLevelAchieved = true;
    state.currentLevel = 2;
    model->OnLevelUp(state);
    EXPECT_EQ(inventory->added, (std::vector<std::string>{"12:1 level_up", "9:0 level_up"}));
    // Level 3 lies past the two configured entries. Nothing is added to the inventory, but the
    // reward event is still raised, which is why the count below is 2 and not 1.
    state.currentLevel = 3;
    model->OnLevelUp(state);
    EXPECT_EQ(inventory->added.size(), 2u);
    EXPECT_EQ(given, 2);
}

// ---- The cloud record ----------------------------------------------------------------------

TEST_F(MetaMapControllerTest, TheRecordKeepsItsKeysAndRoundTrips) {
    // The batch runs two chains at once, {0, 1}. Building 0 needs a single quest, so its raise
    // finishes it with no free index left, and the record below holds the chain list [1].
    auto map = Map({1, 2}, {{2, {0, 1}}});
    map->buildingData[0].styles = {std::make_shared<engine::Sprite>(), std::make_shared<engine::Sprite>()};
    Make({map, Map({1}, {{1, {0}}})});
    model->IncrementBuildingLevel(0, 0);
    model->SetBuildingStyle(0, 0, 1);
    model->SetStyleBought(0, 0, 1);
    const std::string text = Capture();
    // The whole text is compared, so a renamed, reordered or added key fails here. Lists by
    // building have three entries in global id order, and the quest counter has one entry per map.
    // Buying style 1 shows up in adStyleWasBuy alone.
    EXPECT_EQ(text,
              "{\"version\":4,\"buildingLevels\":[1,0,0],\"buildingStyles\":[1,0,0],"
              "\"completedQuestsCounter\":[1,0],\"currentQuestBatchIndex\":0,\"currentMapIndex\":0,"
              "\"currentQuestChains\":[1],\"adStyleWasBuy\":[true,false,false],"
              "\"gemStyleWasBuy\":[false,false,false]}");
    // The model goes back to a new player's state first. Without this, the last comparison would
    // hold even if RecreateCloudState did nothing.
    model->RecreateDefaultStateCloud();
    // An empty result means that the record is accepted; otherwise the optional holds a value.
    EXPECT_EQ(model->RefuseCloudRecord(text), std::nullopt);
    model->RecreateCloudState(text);
    EXPECT_EQ(Capture(), text);
}

// A stored record and what the model makes of it, on maps of 2 + 1 buildings whose first
// building has three styles.
struct Form {
    // Goes into the trace, so that a failure in the shared loop names its row.
    const char* name;
    std::string text;
    std::vector<int> levels;  // by global id
    std::vector<int> styles;
    int map, batch;
    std::vector<std::int32_t> chains;
    // How often the restore raises the loaded event. It is 1 in nearly all rows and 2 for a record
    // with an empty level list, which falls back to a new player's state.
    int loadedEvents;
    // Also decides whether the record is expected to be refused as a whole: the loop takes a text
    // ending in " record" as a refusal. A new row for a repaired field must therefore not end its
    // text that way.
    const char* logged;  // a line the restore writes; empty for none
};

// Two outcomes are kept apart. A text that cannot be read, or has a field of the wrong type, is
// refused and leaves a new player's state, even if its other fields were usable. A readable record
// with values out of range is kept, and just those values are corrected.
TEST_F(MetaMapControllerTest, StoredRecordsOfEveryFormRestoreSafely) {
    // Short lists are filled up with zeros and long ones are cut to the three buildings. An index
    // out of range goes to the nearest valid one: batch 7 becomes 1, the last of map 0's two, and
    // map -3 becomes 0. Chains [9, 1, -1] lose the two strangers and keep {1}. If no listed chain
    // survives, the batch opens again with {0, 1}, but a record without a chain list restores with
    // none.
    const Form forms[] = {
        {"empty", "", {0, 0, 0}, {0, 0, 0}, 0, 0, {0}, 1, ""},
        {"blank", " \n", {0, 0, 0}, {0, 0, 0}, 0, 0, {0}, 1, ""},
        {"no building levels",
         R"({"version":4,"buildingLevels":[],"currentMapIndex":1})",
         {0, 0, 0},
         {0, 0, 0},
         0,
         0,
         {0},
         2,
         ""},
        {"short: written before a map was added",
         R"({"version":4,"buildingLevels":[1],"buildingStyles":[2],"completedQuestsCounter":[1],)"
         R"("currentQuestChains":[1],"adStyleWasBuy":[true]})",
         {1, 0, 0},
         {2, 0, 0},
         0,
         0,
         {1},
         1,
         ""},
        {"long: written before a map was removed",
         R"({"version":4,"buildingLevels":[1,1,1,5],"buildingStyles":[0,0,0,1],)"
         R"("completedQuestsCounter":[2,1,5],"currentMapIndex":1,"currentQuestChains":[0]})",
         {1, 1, 1},
         {0, 0, 0},
         1,
         0,
         {0},
         1,
         "the rest are dropped"},
        {"map index outside",
         R"({"version":4,"buildingLevels":[0,0,0],"currentMapIndex":-3,"currentQuestChains":[0]})",
         {0, 0, 0},
         {0, 0, 0},
         0,
         0,
         {0},
         1,
         "Map index -3 is outside the maps; read as 0"},
        {"batch index outside",
         R"({"version":4,"buildingLevels":[0,0,0],"currentQuestBatchIndex":7,"currentQuestChains":[0]})",
         {0, 0, 0},
         {0, 0, 0},
         0,
         1,
         {0},
         1,
         "Batch index 7 is outside map 0's batches; read as 1"},
        {"chains of no building",
         R"({"version":4,"buildingLevels":[0,0,0],"currentQuestChains":[9,1,-1]})",
         {0, 0, 0},
         {0, 0, 0},
         0,
         0,
         {1},
         1,
         "Chain 9 is no building of map 0; dropped"},
        {"every chain dropped",
         R"({"version":4,"buildingLevels":[0,0,0],"currentQuestBatchIndex":1,)"
         R"("currentQuestChains":[5]})",
         {0, 0, 0},
         {0, 0, 0},
         0,
         1,
         {0, 1},
         1,
         "the batch's chains start afresh"},
        {"style without a picture",
         R"({"version":4,"buildingLevels":[0,1,0],"buildingStyles":[7,2,0]})",
         {0, 1, 0},
         {0, 0, 0},
         0,
         0,
         {},
         1,
         "Building 0 has style 7 without a picture; read as 0"},
        {"negative level",
         R"({"version":4,"buildingLevels":[-4,1,0]})",
         {0, 1, 0},
         {0, 0, 0},
         0,
         0,
         {},
         1,
         "Building 0 has level -4; read as 0"},
        {"not a record",
         "{\"buildingLevels\":[1,",
         {0, 0, 0},
         {0, 0, 0},
         0,
         0,
         {0},
         1,
         "Unreadable meta map record"},
        {"a field of the wrong type",
         R"({"version":4,"buildingLevels":[1,0,0],"currentMapIndex":"one"})",
         {0, 0, 0},
         {0, 0, 0},
         0,
         0,
         {0},
         1,
         "Refused meta map record"},
    };
    auto first = Map({2, 1}, {{1, {0}}, {2, {0, 1}}});
    // Three pictures make styles 0 to 2 valid on building 0 alone. The other buildings have no
    // styles, so in the row with [7, 2, 0] the 2 on building 1 is reset as well as the 7.
    first->buildingData[0].styles = {std::make_shared<engine::Sprite>(), std::make_shared<engine::Sprite>(),
                                     std::make_shared<engine::Sprite>()};
    Make({first, Map({1}, {{1, {0}}})});
    // One model takes all the rows in turn, so a restore must also overwrite what the row before
    // left behind, such as map 1 from the long record.
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        log.clear();
        loaded = 0;
        // Only a record that is no record, or of the wrong shape, is refused as a whole.
        const bool refused = model->RefuseCloudRecord(f.text).has_value();
        EXPECT_EQ(refused, std::string_view(f.logged).ends_with(" record"));
        model->RecreateCloudState(f.text);
        for (int id = 0; id < 3; ++id) {
            EXPECT_EQ(model->GetBuildingLevel(id), f.levels[static_cast<std::size_t>(id)]) << id;
            EXPECT_EQ(model->GetBuilding(id)->style, f.styles[static_cast<std::size_t>(id)]) << id;
            // Turns a global id back into map and local index: 0 and 1 belong to map 0, and 2 is
            // building 0 of map 1. The flag in the short record is for style 1, so style 2 must
            // read as not bought in all rows.
            EXPECT_FALSE(model->IsStyleBought(id < 2 ? 0 : 1, id < 2 ? id : 0, 2)) << id;
        }
        EXPECT_EQ(model->CurrentMapID(), f.map);
        EXPECT_EQ(model->CurrentQuestBatchIndex(), f.batch);
        EXPECT_EQ(Chains(), f.chains);
        EXPECT_EQ(loaded, f.loadedEvents);
        if (*f.logged) {
            EXPECT_TRUE(log.contains(f.logged)) << Joined(log);
        } else {
            // A row that expects no line must produce none under the controller's tag, so a
            // correction made silently wrong or a needless warning both show up.
            EXPECT_FALSE(log.contains("[MetaMapController]")) << Joined(log);
        }
    }
}

TEST_F(MetaMapControllerTest, AnOlderRecordPastTheLastMapGoesToTheLastMapsLastBatch) {
    // The upgrade component gets its settings before the lifecycle batch is closed, and it is in
    // place before the first record is restored.
    e.BeginLifecycleBatch();
    auto* upgrades = engine::GameObject::Create("Upgrades")->AddComponent<SaveLoadCompatibilityUtility>();
    upgrades->configurableSettings = settings;
    e.EndLifecycleBatch();
    Make({Map({1}, {{1, {0}}}), Map({1, 1}, {{1, {0}}, {1, {1}}})});
    // The levels say that map 0 is finished and that building 0 of map 1 is too, which leaves
    // building 1, the content of map 1's second batch. Map index 4 is past both maps, so the
    // upgrade goes to map 1 and batch 1, where the stored chain 1 fits.
    model->RecreateCloudState(std::string(
        R"({"version":3,"buildingLevels":[1,1,0],"currentMapIndex":4,"currentQuestBatchIndex":0,"currentQuestChains":[1]})"));
    EXPECT_EQ(model->CurrentMapID(), 1);
    EXPECT_EQ(model->CurrentQuestBatchIndex(), 1);
    EXPECT_EQ(Chains(), (std::vector<std::int32_t>{1}));
    EXPECT_TRUE(log.contains("Starting save upgrade procedure")) << Joined(log);
    // The current version's record is not upgraded: the index is only brought back into range.
    log.clear();
    // The same record apart from its version. The stored batch 0 is valid on map 1 and stays,
    // whereas the upgrade moved it to the last batch. The log was emptied first, so the check for
    // the upgrade line sees this restore alone.
    model->RecreateCloudState(std::string(
        R"({"version":4,"buildingLevels":[1,1,0],"currentMapIndex":4,"currentQuestBatchIndex":0,"currentQuestChains":[1]})"));
    EXPECT_EQ(model->CurrentQuestBatchIndex(), 0);
    EXPECT_FALSE(log.contains("Starting save upgrade procedure"));
}

TEST_F(MetaMapControllerTest, TheProxyForwardsToTheLiveControllerAndAnswersNeutrallyWithoutOne) {
    auto* proxy = engine::GameObject::Create("Reader")->AddComponent<MetaMapProxy>();
    // Run once before a controller exists and once after it is destroyed, since the proxy must
    // behave the same in both. Adding a listener yields a token that tests false. The two calls at
    // the end have no result to check; they must simply return.
    const auto neutral = [proxy](const char* when) {
        EXPECT_EQ(proxy->GetSumOfBuildingsLevels(), 0) << when;
        EXPECT_EQ(MetaMapProxy::GetTotalQuestCompletedCount(), 0) << when;
        EXPECT_FALSE(proxy->AreAllMapsCompleted()) << when;
        EXPECT_EQ(proxy->GatAmountOfFullyCompletedBuildings(), 0) << when;
        EXPECT_EQ(proxy->GetBuildingStyle(0, 0), -1) << when;
        EXPECT_FALSE(proxy->IsBuildingStyleBought(0, 0, MetaMapController::kGemStyle)) << when;
        EXPECT_FALSE(proxy->AddOnBuildingLevelIncrementedListener([](int, int, int) {})) << when;
        proxy->SetBuildingStyleAsBuy(0, 0, MetaMapController::kGemStyle);
        proxy->ShowHome();
    };
    neutral("before the controller");

    // Three quests in all, one on building 0 and two on building 1. Two raises finish one building
    // and leave the map one quest short, so AreAllMapsCompleted stays false until the third raise
    // further down.
    Make({Map({1, 2}, {{2, {0, 1}}})});
    std::vector<std::string> raised;
    const auto token = proxy->AddOnBuildingLevelIncrementedListener([&raised](int map, int building,
                                                                              int level) {
        raised.push_back(std::to_string(map) + ":" + std::to_string(building) + "=" + std::to_string(level));
    });
    int hidden = 0;
    model->onHideBuildingMode.Add([&hidden] { ++hidden; });
    model->IncrementBuildingLevel(0, 0);
    model->IncrementBuildingLevel(0, 1);
    // Building 1 has no style pictures, yet the value set is read back as 2. The setter takes it
    // as given; it is the restore of a record that resets a style without a picture.
    proxy->SetBuildingStyle(0, 1, 2);
    proxy->SetBuildingStyleAsBuy(0, 1, MetaMapController::kGemStyle);
    proxy->ShowHome();
    EXPECT_EQ(raised, (std::vector<std::string>{"0:0=1", "0:1=1"}));
    EXPECT_EQ(proxy->GetSumOfBuildingsLevels(), 2);
    EXPECT_EQ(MetaMapProxy::GetTotalQuestCompletedCount(), 2);
    EXPECT_EQ(proxy->GatAmountOfFullyCompletedBuildings(), 1);
    EXPECT_FALSE(proxy->AreAllMapsCompleted());
    EXPECT_EQ(proxy->GetBuildingStyle(0, 1), 2);
    EXPECT_TRUE(proxy->IsBuildingStyleBought(0, 1, MetaMapController::kGemStyle));
    EXPECT_FALSE(proxy->IsBuildingStyleBought(0, 1, MetaMapController::kAdStyle));
    EXPECT_EQ(hidden, 1);
    // The third raise completes the map but must not reach the removed listener, so the list of
    // raises stays at two while the level still counts.
    proxy->RemoveOnBuildingLevelIncrementedListener(token);
    model->IncrementBuildingLevel(0, 1);
    EXPECT_EQ(raised.size(), 2u);
    EXPECT_TRUE(proxy->AreAllMapsCompleted());

    // A destroyed controller is not reached any more.
    engine::Object::DestroyImmediate(model->gameObject());
    neutral("after the controller");
}

// The developer settings put exactly the count given into the model, map by map or building by
// building up to each one's quest count, the rest on the last.
TEST_F(MetaMapControllerTest, DeveloperSettingsFillInOrderAndKeepTheRestOnTheLast) {
    struct Case {
        std::int32_t count;
        std::vector<std::int32_t> levels;    // by global id
        std::vector<std::int32_t> counters;  // by map
    };
    // The buildings take 3, 1 and 2 quests. A count of 4 fills the first with 3 and puts 1 on the
    // second, and by map all 4 go to map 0. With 40, the remaining 36 land on the last building
    // and the last map, far over their limit of 2. A negative count is treated as 0.
    const Case cases[] = {
        {0, {0, 0, 0}, {0, 0}}, {2, {2, 0, 0}, {2, 0}},    {4, {3, 1, 0}, {4, 0}},
        {5, {3, 1, 1}, {4, 1}}, {40, {3, 1, 36}, {4, 36}}, {-3, {0, 0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        Make({Map({3, 1}, {{2, {0, 1}}}), Map({2}, {{1, {0}}})});
        // Levels and finished quests are stored apart and set by separate calls. Setting only one
        // would leave the other at 0.
        ASSERT_TRUE(MetaMapController::SetSumOfBuildingsLevels(c.count));
        ASSERT_TRUE(MetaMapController::SetTotalCompletedQuests(c.count));
        std::vector<std::int32_t> levels;
        for (int id = 0; id < 3; ++id) levels.push_back(model->GetBuildingLevel(id));
        EXPECT_EQ(levels, c.levels) << c.count;
        EXPECT_EQ(model->CompletedQuestsCounter(), c.counters) << c.count;
        EXPECT_EQ(MetaMapController::GetSumOfBuildingsLevels(), std::max(c.count, 0)) << c.count;
        EXPECT_EQ(MetaMapController::GetTotalQuestCompletedCount(), std::max(c.count, 0)) << c.count;
        // Where the player stands is left alone.
        EXPECT_EQ(model->CurrentMapID(), 0) << c.count;
        EXPECT_EQ(Chains(), (std::vector<std::int32_t>{0})) << c.count;
        EXPECT_TRUE(SaveLoadManager::CloudSaveRequested()) << c.count;
        // The setters are static and name no model, so the controller of this round is removed
        // before Make creates the next one. After the last round this also leaves none for the two
        // calls below.
        engine::Object::DestroyImmediate(model->gameObject());
    }
    // No controller any more: nothing holds a count.
    EXPECT_FALSE(MetaMapController::SetSumOfBuildingsLevels(1));
    EXPECT_FALSE(MetaMapController::SetTotalCompletedQuests(1));
}

// Here a controller is live but has neither a building nor a map counter to put the count on. The
// setters must report false, the same answer as without a controller, and not write past empty
// lists.
TEST_F(MetaMapControllerTest, DeveloperSettingsNeedAMapToHoldACount) {
    Make({});
    EXPECT_FALSE(MetaMapController::SetSumOfBuildingsLevels(1));
    EXPECT_FALSE(MetaMapController::SetTotalCompletedQuests(1));
    EXPECT_EQ(MetaMapController::GetSumOfBuildingsLevels(), 0);
}

}  // namespace
