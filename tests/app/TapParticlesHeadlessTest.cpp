// The Home screen's tap bursts end to end: a tap on the open scenery bursts once, tinted with what
// the drawn frame shows there; taps on a button, on another page and on the board do nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"
#include "engine/render/TextureFile.h"

namespace {

using hosttest::DataDir;
using hosttest::DumpsOf;
using hosttest::RunHeadlessGame;

const std::string kStarted = "frames 3\nprivacy-popup accept\nwait 4\n";
// Open scenery of the Home page (the hills below its title), in bottom-left screen pixels.
constexpr int kX = 540, kY = 900;

TEST(TapParticlesHeadlessDeathTest, ATapOnTheHomeSceneryBurstsOnceWithTheColourUnderIt) {
    DataDir dir("tolvanne-tap-particles");
    const std::string shot = (dir.path / "home.png").string();
    const std::string tap = "tap " + std::to_string(kX) + " " + std::to_string(kY) + "\n";
    const auto lines = RunHeadlessGame(dir, kStarted + "haptics mute off\n" +
                                                // The board side: nothing.
                                                tap +
                                                "dump tap-particles\n"
                                                "canvas press to-meta\n"
                                                "wait 1.5\n"
                                                "screenshot " +
                                                shot + "\n" + tap +
                                                "dump tap-particles\n"
                                                // A tab is a button; the Shop is another page.
                                                "canvas press tab Shop\n"
                                                "wait 1\n" +
                                                tap +
                                                "canvas press tab Home\n"
                                                "wait 1\n"
                                                "dump tap-particles\n"
                                                "dump haptics\n");
    const auto dumps = DumpsOf(lines, "tapParticles");
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_TRUE(dumps[0]["watcher"].get<bool>());
    EXPECT_EQ(dumps[0]["burstsPlayed"], 0);
    EXPECT_EQ(dumps[1]["burstsPlayed"], 1);
    EXPECT_EQ(dumps[2]["burstsPlayed"], 1);
    ASSERT_EQ(dumps[1]["bursts"].size(), 1u);
    const auto& burst = dumps[1]["bursts"][0];
    EXPECT_EQ(burst["position"], (nlohmann::json{kX, kY}));
    EXPECT_EQ(dumps[1]["system"]["position"], (nlohmann::json{kX, kY}));
    EXPECT_GT(dumps[1]["system"]["particles"].get<int>(), 0);

    // The colour is the frame's under the finger: the picture, not the board behind it.
    std::string error;
    const auto frame = engine::LoadTexture(shot, &error);
    ASSERT_NE(frame, nullptr) << error;
    const engine::Color32 under = frame->GetPixel(kX, kY);
    EXPECT_EQ(burst["color"], (nlohmann::json{under.r, under.g, under.b, 255}));
    const auto& m = dumps[1]["multiplicationColor"];
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(burst["startColor"][i].get<double>(),
                    burst["color"][i].get<double>() / 255.0 * m[i].get<double>(), 1e-5);

    const auto haptics = DumpsOf(lines, "haptics");
    ASSERT_EQ(haptics.size(), 1u);
    int light = 0;
    for (const auto& call : haptics[0]["calls"]) light += call == "pattern light";
    EXPECT_EQ(light, 1);
}

}  // namespace
