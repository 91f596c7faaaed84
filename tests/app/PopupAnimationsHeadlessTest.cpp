// The game scene's popups open with their animations once the loading scene has gone: the storage
// popup and the out-of-energy popup fade and grow in, the top panel's level hint pops up and goes
// when its animation ends. Each builder took the game scene's animation entry point, not the
// loading scene's, which the game scene's controller replaces.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"

namespace {

using hosttest::DataDir;
using hosttest::DumpsOf;
using hosttest::RunHeadlessGame;

// The object of that path in a scene dump's scenes, or null.
nlohmann::json Object(const nlohmann::json& scenes, const std::string& path) {
    for (const auto& scene : scenes)
        for (const auto& object : scene["objects"])
            if (object["path"] == path) return object;
    return nullptr;
}

TEST(PopupAnimationsHeadlessDeathTest, TheGameScenesPopupsPlayTheirOpenAnimations) {
    DataDir dir;
    // Taps at the README's points; each tap takes two frames, so an open animation is under way.
    const auto lines =
        RunHeadlessGame(dir,
                        "frames 3\nprivacy-popup accept\nwait 6\n"
                        "tap 920 145\ndump scene\nwait 1\ndump scene\nkey Escape\nwait 1\n"
                        "tap 377 1825\ndump scene\nwait 1\ndump scene\nkey Escape\nwait 1\n"
                        "tap 80 1825\ndump scene\ndump hud\nwait 1\ndump scene\nwait 2.5\ndump hud\n");
    const auto scenes = DumpsOf(lines, "scenes");
    const auto huds = DumpsOf(lines, "hud");
    ASSERT_EQ(scenes.size(), 6u);
    ASSERT_EQ(huds.size(), 2u);
    for (const auto& scene : scenes[0]) EXPECT_NE(scene["name"], "LoadingScene");

    const struct {
        const char* popup;
        std::size_t opening, open;
    } fades[] = {{"StoragePopup/Window", 0, 1}, {"OutOfEnergyPopup/Content", 2, 3}};
    for (const auto& fade : fades) {
        SCOPED_TRACE(fade.popup);
        const auto opening = Object(scenes[fade.opening], fade.popup);
        const auto open = Object(scenes[fade.open], fade.popup);
        ASSERT_FALSE(opening.is_null());
        ASSERT_FALSE(open.is_null());
        ASSERT_TRUE(opening["activeInHierarchy"].get<bool>());
        const double shown = open["alpha"], halfway = opening["alpha"];
        EXPECT_GT(shown, 0.9);
        EXPECT_LT(halfway, 0.5 * shown);
        EXPECT_LT(opening["rect"][2].get<double>(), open["rect"][2].get<double>());
    }

    // The hint bubble grows from 0.6 of its size, stays and goes when its animation has run.
    const char* hint = "GameCanvas/TopPanel/LevelBadge/HintBubble";
    const auto growing = Object(scenes[4], hint), grown = Object(scenes[5], hint);
    ASSERT_FALSE(growing.is_null());
    ASSERT_FALSE(grown.is_null());
    EXPECT_LT(growing["rect"][2].get<double>(), 0.8 * grown["rect"][2].get<double>());
    EXPECT_TRUE(huds[0]["level"]["hintShown"].get<bool>());
    EXPECT_FALSE(huds[1]["level"]["hintShown"].get<bool>());
}

}  // namespace
