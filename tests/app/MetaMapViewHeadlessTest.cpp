// The meta map's view in the running game: Home shows the map, a new player has the tutorial
// camera and no drag, and the camera commands reach their end states or are refused.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"

namespace {

using hosttest::DataDir;
using hosttest::DumpsOf;
using hosttest::RunHeadlessGame;

const std::string kOnHome = "frames 3\nprivacy-popup accept\nwait 4\ncanvas press to-meta\nwait 1.5\n";

TEST(MetaMapViewHeadlessDeathTest, ANewPlayerHasTheTutorialCameraAndNoDragOrSnap) {
    DataDir dir("tolvanne-meta-view-new");
    const auto lines = RunHeadlessGame(dir, "dump meta-view\n" + kOnHome +
                                                "dump meta-view\n"
                                                "drag 540 1200 540 600\n"
                                                "meta center 0\n"
                                                "wait 1\n"
                                                "dump meta-view\n"
                                                "meta scroll-next\n"
                                                "meta zoom 7 0\n"
                                                "dump meta-view\n");
    const auto views = DumpsOf(lines, "metaView");
    ASSERT_EQ(views.size(), 4u);
    EXPECT_TRUE(views[0].is_null());
    const auto& start = views[1];
    EXPECT_TRUE(start["placed"].get<bool>());
    EXPECT_EQ(start["furthestMap"], 0);
    EXPECT_FALSE(start["scrollingUnlocked"].get<bool>());
    EXPECT_FALSE(start["BuildModeLock"].get<bool>());
    EXPECT_TRUE(start["tutorialCharacter"].is_null());
    ASSERT_FALSE(start["buildings"].empty());
    EXPECT_FALSE(start["buildings"][0]["sprite"].is_null());
    const auto camera = start["camera"];
    // Neither the drag nor the snap moves the tutorial camera; an unknown building is refused.
    for (std::size_t i = 2; i < views.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(views[i]["camera"], camera);
        EXPECT_FALSE(views[i]["scrolling"].get<bool>());
        EXPECT_FALSE(views[i]["zoomedIn"].get<bool>());
    }
}

}  // namespace
