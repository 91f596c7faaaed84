#include "app/script/MetaCommands.h"

#include <cstdint>
#include <limits>

#include "app/script/ScriptHost.h"
#include "app/script/ScriptRegistry.h"
#include "meta/MetaMapViewController.h"

namespace tolvanne::host {

namespace {

// Two-word verb followed by exactly `count` whole numbers of 32 bits.
template <std::size_t count>
bool Args(const ScriptLine& in, ScriptCommand& c) {
    if (!in.ArgCount(count + 1) || !in.Integers(2, count, c.numbers)) return false;
    for (long long v : c.numbers)
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
            in.Fail("not a 32-bit whole number");
            return false;
        }
    return true;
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
}

}  // namespace tolvanne::host
