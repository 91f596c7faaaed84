// What the player sees stands apart: the board screen's two to-meta buttons each have a place and a
// look of their own and cover none of the other controls, the Home title stands in the open sky of
// its scenery, and every price shows its currency's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"
#include "engine/render/ImageDecoder.h"

namespace {

using hosttest::DataDir;
using hosttest::RunHeadlessGame;

// Goes in front of every script in this file. Each test has a data folder of its own and so plays
// a new player's first start, where the privacy popup must be accepted before the game is reached.
// It ends with a newline so the next command can be appended directly.
const std::string kStarted = "frames 3\nprivacy-popup accept\nwait 4\n";

// Picks the output lines with a "scenes" key, in run order, one for each scene dump. The tests
// assert the count before they index the result.
std::vector<nlohmann::json> ScenesOf(const std::vector<nlohmann::json>& lines) {
    std::vector<nlohmann::json> out;
    for (const auto& l : lines)
        if (l.contains("scenes")) out.push_back(l);
    return out;
}

// Matches the full path exactly and returns the first hit, or null when no scene has it. The
// pointer leads into the dump passed in, so that dump must outlive it.
const nlohmann::json* Object(const nlohmann::json& sceneDump, const std::string& path) {
    for (const auto& scene : sceneDump["scenes"])
        for (const auto& o : scene["objects"])
            if (o["path"] == path) return &o;
    return nullptr;
}

// The objects shown whose path starts with the prefix.
std::vector<const nlohmann::json*> ShownUnder(const nlohmann::json& sceneDump, const std::string& prefix) {
    // The prefix is compared as plain text from the start of the path, not by path segments. It
    // takes in the object itself, its children, and a sibling whose name merely begins the same
    // way. Objects switched off by a parent are left out too.
    std::vector<const nlohmann::json*> out;
    for (const auto& scene : sceneDump["scenes"])
        for (const auto& o : scene["objects"])
            if (o["path"].get<std::string>().rfind(prefix, 0) == 0 && o["activeInHierarchy"].get<bool>())
                out.push_back(&o);
    return out;
}

// Rectangles are x, y, width, height. The comparisons are strict, so controls that only touch do
// not overlap: [0, 0, 10, 10] and [10, 0, 5, 5] give false because 10 < 10 fails.
bool Overlap(const nlohmann::json& a, const nlohmann::json& b) {
    const auto x = [](const nlohmann::json& r, int i) {
        return r[static_cast<std::size_t>(i)].get<double>();
    };
    return x(a, 0) < x(b, 0) + x(b, 2) && x(b, 0) < x(a, 0) + x(a, 2) && x(a, 1) < x(b, 1) + x(b, 3) &&
           x(b, 1) < x(a, 1) + x(a, 3);
}

// A button's look: the pictures and texts of what it shows, in build order.
std::vector<std::string> LookOf(const nlohmann::json& sceneDump, const std::string& path) {
    // An object with both a sprite and a text adds two entries, the picture first. Empty sprite
    // names are skipped, so a bare container adds nothing to the look.
    std::vector<std::string> look;
    for (const auto* o : ShownUnder(sceneDump, path)) {
        if (o->contains("sprite") && !(*o)["sprite"].get<std::string>().empty())
            look.push_back("picture " + (*o)["sprite"].get<std::string>());
        if (o->contains("text")) look.push_back("text " + (*o)["text"].get<std::string>());
    }
    return look;
}

TEST(ScreenLayoutHeadlessDeathTest, TheBoardsToMetaButtonsLookApartAndCoverNoOtherControl) {
    DataDir dir("tolvanne-layout-board");
    // An item in the reward inventory shows the inventory button.
    const auto scenes =
        ScenesOf(RunHeadlessGame(dir, kStarted + "reward item 1 2 1 test\nwait 1\ndump scene\n"));
    ASSERT_EQ(scenes.size(), 1u);
    const auto& scene = scenes[0];
    const std::string screen = "GameCanvas/BoardScreen/";
    const std::string bottomPath = screen + "ToMetaButtonBottom", topPath = screen + "ToMetaButtonTop";
    const auto* bottom = Object(scene, bottomPath);
    const auto* top = Object(scene, topPath);
    ASSERT_TRUE(bottom && top);

    std::vector<const nlohmann::json*> others;
    for (const char* path : {"BottomArea/InventoryButton", "BottomArea/StorageButton",
                             "BottomArea/ItemInfoPanel", "TaskRow/Viewport/Content/TaskView(Clone)"}) {
        // The first shown object under the path stands for the whole control. The assertion has to
        // come before front(), which is undefined on an empty vector.
        const auto shown = ShownUnder(scene, screen + path);
        ASSERT_FALSE(shown.empty()) << path;
        others.push_back(shown.front());
    }
    // These two are looked up by exact path and may be null; the loop below asserts each pointer
    // before it is read.
    for (const char* path : {"GameCanvas/TopPanel/LevelBadge", "GameCanvas/TopPanel/EnergyCounter"})
        others.push_back(Object(scene, path));
    // With the top button among the others, the bottom one is also checked against it. When the
    // top button's own turn comes, the pointer comparison skips it, as both pointers lead to the
    // same element of the dump.
    others.push_back(top);
    for (const auto* button : {bottom, top}) {
        SCOPED_TRACE((*button)["path"].get<std::string>());
        EXPECT_TRUE((*button)["activeInHierarchy"].get<bool>());
        for (const auto* other : others) {
            ASSERT_NE(other, nullptr);
            if (other == button) continue;
            EXPECT_FALSE(Overlap((*button)["rect"], (*other)["rect"]))
                << (*other)["path"] << " " << (*other)["rect"] << " under " << (*button)["rect"];
        }
    }

    // Both show the Home picture; only the bottom one adds the word.
    const auto bottomLook = LookOf(scene, bottomPath), topLook = LookOf(scene, topPath);
    EXPECT_NE(bottomLook, topLook);
    for (const auto& look : {bottomLook, topLook})
        EXPECT_NE(std::find(look.begin(), look.end(), "picture Meta/IconHome"), look.end()) << look.size();
    EXPECT_NE(std::find(bottomLook.begin(), bottomLook.end(), "text Home"), bottomLook.end());
}

TEST(ScreenLayoutHeadlessDeathTest, TheHomePageIsSeeThroughOverTheMetaMapAndTheBoardsBackgroundHides) {
    DataDir dir("tolvanne-layout-home");
    // Both dumps follow the same wait with no command between them, so the scene and the meta view
    // describe the same moment.
    const auto lines =
        RunHeadlessGame(dir, kStarted + "canvas press to-meta\nwait 1.5\ndump scene\ndump meta\n");
    const auto scenes = ScenesOf(lines);
    ASSERT_EQ(scenes.size(), 1u);
    const auto* picture = Object(scenes[0], "GameCanvas/MetaScreens/ScrollView/Pages/Home/Background");
    const auto* board = Object(scenes[0], "GameCanvas/Background");
    ASSERT_TRUE(picture && board);
    EXPECT_EQ((*picture)["sprite"], "");
    EXPECT_FALSE((*picture)["visible"].get<bool>());
    // The game canvas's own background goes with the board side, so the map camera shows.
    EXPECT_FALSE((*board)["visible"].get<bool>());
    // Invisible backgrounds alone could also mean an empty screen, so the map view must be placed
    // and must report a camera.
    const auto metas = hosttest::DumpsOf(lines, "meta");
    ASSERT_EQ(metas.size(), 1u);
    EXPECT_TRUE(metas[0]["view"]["placed"].get<bool>());
    EXPECT_FALSE(metas[0]["view"]["camera"].is_null());
}

TEST(ScreenLayoutHeadlessDeathTest, EveryPriceShowsItsCurrencysPicture) {
    DataDir dir("tolvanne-layout-prices");
    const auto scenes = ScenesOf(RunHeadlessGame(dir, kStarted + "dump scene\n"));
    ASSERT_EQ(scenes.size(), 1u);
    struct Price {
        const char* picturePath;
        const char* sprite;
    };
    // The script opens none of these popups, so their icons may sit under parents that are
    // switched off. That is why the check below reads each icon's own activeSelf and not
    // activeInHierarchy.
    const Price prices[] = {
        {"OutOfEnergyPopup/Content/ForDiamondsOption/ForDiamondsButton/GemIcon", "icon_gem"},
        {"GameCanvas/BoardScreen/BottomArea/ItemInfoPanel/ForDiamondsButton/GemIcon", "icon_gem"},
        {"GameCanvas/BoardScreen/BottomArea/ItemInfoPanel/SellButton/CoinIcon", "icon_coin"},
        {"StoragePopup/Window/GetSlotButton/GemFace/Gem", "icon_gem"},
    };
    for (const Price& price : prices) {
        SCOPED_TRACE(price.picturePath);
        const auto* picture = Object(scenes[0], price.picturePath);
        ASSERT_NE(picture, nullptr);
        // The default makes an object without a sprite key compare as an empty name, which fails
        // the expectation; operator[] on a const object must not be used with a missing key.
        EXPECT_EQ(picture->value("sprite", ""), price.sprite);
        EXPECT_TRUE((*picture)["activeSelf"].get<bool>());
    }
}

}  // namespace
