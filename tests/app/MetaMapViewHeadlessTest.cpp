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

TEST(MetaMapViewHeadlessDeathTest, ANewPlayerHasTheTutorialCameraAndOnlyTheScrollMovesIt) {
    DataDir dir("tolvanne-meta-view-new");
    const auto lines = RunHeadlessGame(dir, "dump meta\n" + kOnHome +
                                                "dump meta\n"
                                                "drag 540 1200 540 600\n"
                                                "meta center 1\n"
                                                "wait 1\n"
                                                "meta zoom 7 0\n"
                                                "dump meta\n"
                                                "meta scroll-next\n"
                                                "frames 2\n"
                                                "dump meta\n"
                                                "wait 1.5\n"
                                                "dump meta\n"
                                                "drag 540 1200 540 900\n"
                                                "dump meta\n");
    std::vector<nlohmann::json> views;
    for (const auto& meta : DumpsOf(lines, "meta")) views.push_back(meta.is_null() ? meta : meta["view"]);
    ASSERT_EQ(views.size(), 6u);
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
    EXPECT_EQ(views[2]["camera"], camera);
    EXPECT_FALSE(views[2]["scrolling"].get<bool>());
    EXPECT_FALSE(views[2]["zoomedIn"].get<bool>());
    // The scroll to the next map holds the build-mode lock until it arrives.
    EXPECT_TRUE(views[3]["BuildModeLock"].get<bool>());
    EXPECT_FALSE(views[3]["scrollingUnlocked"].get<bool>());
    const auto& arrived = views[4];
    EXPECT_FALSE(arrived["BuildModeLock"].get<bool>());
    EXPECT_EQ(arrived["furthestMap"], 1);
    EXPECT_EQ(arrived["visibleMap"], 1);
    EXPECT_EQ(arrived["camera"]["position"], (nlohmann::json{0.0, 10.0, -10.0}));
    EXPECT_TRUE(arrived["scrollingUnlocked"].get<bool>());
    // Past map 0 a drag down raises the camera; the release ends it.
    EXPECT_GT(views[5]["camera"]["position"][1].get<double>(), 10.5);
    EXPECT_FALSE(views[5]["scrolling"].get<bool>());
}

}  // namespace
