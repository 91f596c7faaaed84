#include "app/script/MetaCommands.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "app/dumps/BadgesDump.h"
#include "app/dumps/MetaDump.h"
#include "app/script/ScriptHost.h"
#include "app/script/ScriptRegistry.h"
#include "meta/MetaMapController.h"
#include "meta/MetaMapViewController.h"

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
    // A paid quest never raises a building past its last quest (it has no picture beyond it).
    const long long level = model->GetBuildingLevel(mapID, static_cast<std::int32_t>(building));
    const long long quests = model->GetBuildingMaxLevel(mapID, static_cast<std::int32_t>(building));
    if (level + c.numbers[2] > quests)
        return "map " + std::to_string(map) + "'s building " + std::to_string(building) + " has " +
               std::to_string(quests) + " quests; level " + std::to_string(level) + " + " +
               std::to_string(c.numbers[2]) + " passes them";
    for (long long i = 0; i < c.numbers[2]; ++i)
        model->IncrementBuildingLevel(mapID, static_cast<std::int32_t>(building));
    return {};
}

// Two-word verb followed by exactly `count` whole numbers of 32 bits.
template <std::size_t count>
bool Args(const ScriptLine& in, ScriptCommand& c) {
    return in.ArgCount(count + 1) && in.Int32s(2, count, c.numbers);
}

// Runs on the live view after one frame, or fails the line before the game scene.
template <class F>
bool OnTheView(ScriptHost& host, const ScriptCommand& c, F act) {
    MetaMapViewController* view = MetaMapViewController::instance();
    if (!view) return host.FrameUnless(c, "no meta map view (before the game scene)");
    act(*view);
    return host.FrameUnless(c, {});
}

}  // namespace

void RegisterMetaCommands(ScriptRegistry& registry) {
    registry.Add(
        {"meta increment",
         {R"md(| `meta increment MAP BUILDING [N]` | `MetaMapController.IncrementBuildingLevel` of that map's building N times (1 to 1000, default 1), as a paid building quest does (never past the building's last quest: that stops the script): the level and the map's quest count grow, batches, chains and maps move on, a cloud save is requested each time; the player level follows (`xp-add` then announces it); a map or building outside the meta map, or no game scene, stops the script; one frame |)md"},
         ParseIncrement,
         [](ScriptHost& host, const ScriptCommand& c) { return host.FrameUnless(c, Increment(c)); },
         nullptr});
    registry.Add(
        {"meta center",
         {R"md(| `meta center MAP` | `MetaMapViewController.CenterOnMap`: the camera snaps to the map over the snap's time (refused while the first building's quests are open: the tutorial camera; an unknown map logs a warning); one frame |)md"},
         Args<1>,
         [](ScriptHost& host, const ScriptCommand& c) {
             return OnTheView(host, c, [&c](MetaMapViewController& v) {
                 v.CenterOnMap(static_cast<std::int32_t>(c.numbers[0]));
             });
         },
         nullptr});
    registry.Add(
        {"meta zoom",
         {R"md(| `meta zoom MAP BUILDING` | the camera zooms in on the building (building index within the map) as the upgrade flow does; dragging stops until `meta zoom-out`; an unknown building logs a warning; one frame |)md"},
         Args<2>,
         [](ScriptHost& host, const ScriptCommand& c) {
             return OnTheView(host, c, [&c](MetaMapViewController& v) {
                 v.ZoomInToBuilding(static_cast<std::int32_t>(c.numbers[0]),
                                    static_cast<std::int32_t>(c.numbers[1]));
             });
         },
         nullptr});
    registry.Add(
        {"meta zoom-out",
         {R"md(| `meta zoom-out` | the camera zooms back out to the visible map, no quest done (the first building's tutorial camera stays); one frame |)md"},
         Args<0>,
         [](ScriptHost& host, const ScriptCommand& c) {
             return OnTheView(host, c, [](MetaMapViewController& v) { v.ZoomOutOfBuilding(false, 0); });
         },
         nullptr});
    registry.Add(
        {"meta scroll-next",
         {R"md(| `meta scroll-next` | the camera scrolls from the furthest map to the next, which becomes the furthest (`BuildModeLock` while it runs; none after the last map: a warning); one frame |)md"},
         Args<0>,
         [](ScriptHost& host, const ScriptCommand& c) {
             return OnTheView(host, c, [](MetaMapViewController& v) { v.ScrollToNextMap(); });
         },
         nullptr});
    registry.AddDump(
        "dump meta", "meta", [](ScriptHost&) { return DumpMeta(); },
        {R"md(| `dump meta` | `{"meta":{"model":{"map","batch","chains":[building index],"maps","buildings":[{"globalId","map","index","level","maxLevel","style","adStyleBought","gemStyleBought"}],"questsDone":[{"map","done","total"}],"totalQuestsDone","sumOfBuildingsLevels","allMapsCompleted","playerLevel"},"view":{"camera":{"position":[x,y,z],"size"},"placed","furthestMap","visibleMap","scrolling","scrollingUnlocked","zoomedIn","zoomedBuilding":[map,building],"moving","BuildModeLock","buildings":[{"id","map","index","position","sprite","nextSprite","order"}],"tutorialCharacter":{"position","active","bubbleScale","text"}\|null}\|null}}`, null before the game scene: the meta map's progress: the current map, its current quest batch and the active chains (building indexes of the current map, in order), every building of every map by global id with its raw level, its quest count, its style and the bought ad and gem styles, the quests done and offered per map, and the player level (the levels' sum + 1); `view` (null while the game has no map view) is the map's view: its camera (world units; `size` half the view's height), whether the maps are placed, the furthest map and the one shown, whether a drag runs (`scrolling`) and may start (`scrollingUnlocked`), the zoom and its building, whether a camera motion runs, the scroll lock; per building in global id order its map, index, world position, picture (`nextSprite` the level-up's picture still waiting its delay) and drawing order; the tutorial character while spawned |)md"});
    registry.AddDump(
        "dump badges", "badges", [](ScriptHost&) { return DumpBadges(); },
        {R"md(| `dump badges` | `{"badges":{"indicators":[{"type","object","iconShown","animationRunning"}],"piggyBank":{"hidden","hides","shows"},"luckyWheel":{"hidden","hides","shows"},"leaderboard":{"questEnabled","enables","disables"}\|null}}`: every live badge in creation order (the canvas re-checks them in this order) with its icon and looping animation, and the home-screen badge calls the meta map's quest mode makes (hidden in quest mode, shown again in home mode): the piggy bank's and the lucky wheel's recorded `HideBadge`/`ShowBadge` calls and the leaderboard badge's `QuestEnableBadge` (null without one) |)md"});
}

}  // namespace tolvanne::host
