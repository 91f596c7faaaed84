#include "app/script/MetaCommands.h"

#include <nlohmann/json.hpp>
#include <string>

#include "app/dumps/MetaDump.h"
#include "app/script/ScriptHost.h"
#include "app/script/ScriptRegistry.h"
#include "meta/MetaMapController.h"

namespace tolvanne::host {

namespace {

// One command raises a building by at most this many levels: more than any map's building has.
constexpr long long kMostIncrements = 1000;

bool ParseIncrement(const ScriptLine& in, ScriptCommand& c) {
    const std::size_t numbers = in.size() - 2;
    if (in.size() != 4 && in.size() != 5) {
        in.Fail("expected MAP BUILDING [N]");
        return false;
    }
    if (!in.Integers(2, numbers, c.numbers)) return false;
    if (c.numbers.size() == 2) c.numbers.push_back(1);
    if (c.numbers[2] < 1 || c.numbers[2] > kMostIncrements) {
        in.Fail("N must be 1 to " + std::to_string(kMostIncrements));
        return false;
    }
    return true;
}

std::string Increment(const ScriptCommand& c) {
    MetaMapController* model = MetaMapController::instance();
    if (!model) return "there is no meta map controller (the game scene is not loaded)";
    const long long map = c.numbers[0];
    const long long building = c.numbers[1];
    if (map < 0 || map >= model->MapCount())
        return "the meta map has no map " + std::to_string(map) + " (it has " +
               std::to_string(model->MapCount()) + ")";
    const auto mapID = static_cast<std::int32_t>(map);
    if (building < 0 || building >= model->BuildingCountOnMap(mapID))
        return "map " + std::to_string(map) + " has no building " + std::to_string(building) + " (it has " +
               std::to_string(model->BuildingCountOnMap(mapID)) + ")";
    for (long long i = 0; i < c.numbers[2]; ++i)
        model->IncrementBuildingLevel(mapID, static_cast<std::int32_t>(building));
    return {};
}

}  // namespace

void RegisterMetaCommands(ScriptRegistry& registry) {
    registry.Add(
        {"meta increment",
         {R"md(| `meta increment MAP BUILDING [N]` | `MetaMapController.IncrementBuildingLevel` of that map's building N times (1 to 1000, default 1), as a paid building quest does: the level and the map's quest count grow, batches, chains and maps move on, a cloud save is requested each time; the player level follows (`xp-add` then announces it); a map or building outside the meta map, or no game scene, stops the script; one frame |)md"},
         ParseIncrement,
         [](ScriptHost& host, const ScriptCommand& c) { return host.FrameUnless(c, Increment(c)); },
         nullptr});
    registry.AddDump(
        "dump meta", "meta", [](ScriptHost&) { return DumpMeta(); },
        {R"md(| `dump meta` | `{"meta":{"model":{"map","batch","chains":[building index],"maps","buildings":[{"globalId","map","index","level","maxLevel","style","adStyleBought","gemStyleBought"}],"questsDone":[{"map","done","total"}],"totalQuestsDone","sumOfBuildingsLevels","allMapsCompleted","playerLevel"},"view":null}}`, null before the game scene: the meta map's progress: the current map, its current quest batch and the active chains (building indexes of the current map, in order), every building of every map by global id with its raw level, its quest count, its style and the bought ad and gem styles, the quests done and offered per map, and the player level (the levels' sum + 1); `view` is null while the game has no map view |)md"});
}

}  // namespace tolvanne::host
