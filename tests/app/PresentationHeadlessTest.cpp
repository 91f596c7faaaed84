// The presentation toolkit end to end: the back key and the exit popup, the music at the saved
// volume and the haptics switch across a restart, the connection popup's spinner.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"

namespace {

using hosttest::DataDir;
using hosttest::RunHeadlessGame;

// The game after its start-up, consents given.
const std::string kStarted = "frames 3\nprivacy-popup accept\nwait 4\n";

// Returns the values under the key without their wrapping lines, in dump order. Index n is
// therefore the nth dump of that kind, whatever other dumps lie between: audio, haptics, audio
// gives two entries for "audio".
std::vector<nlohmann::json> Only(const std::vector<nlohmann::json>& lines, const char* key) {
    std::vector<nlohmann::json> out;
    for (const auto& l : lines)
        if (l.contains(key)) out.push_back(l[key]);
    return out;
}

TEST(PresentationHeadlessDeathTest, BackOpensTheExitPopupBackAgainHidesItAndItsExitButtonEndsTheRun) {
    DataDir dir("tolvanne-exit");
    // The exit button's centre on the 1080 x 1920 screen, origin bottom left.
    const auto lines = RunHeadlessGame(dir, kStarted +
                                                "dump back-stack\n"
                                                "key Escape\n"
                                                "dump back-stack\n"
                                                "wait 0.5\n"
                                                "key Escape\n"
                                                "dump back-stack\n"
                                                "wait 0.5\n"
                                                "dump back-stack\n"
                                                "key Escape\n"
                                                "wait 0.5\n"
                                                "tap 341 793\n"
                                                "dump back-stack\n");
    // The script asks for five dumps. The fifth comes after the tap on the exit button, so a count
    // of four shows that the run ended there. The third Escape opens the popup again to give that
    // tap its button.
    const auto stack = Only(lines, "backStack");
    ASSERT_EQ(stack.size(), 4u);  // nothing after the exit
    EXPECT_EQ(stack[0]["exitPopup"], "hidden (inactive)");
    EXPECT_TRUE(stack[0]["commands"].empty());
    EXPECT_EQ(stack[1]["exitPopup"], "shown (active)");
    EXPECT_EQ(stack[1]["commands"], nlohmann::json::array({"ExitGamePopup"}));
    // Closing takes the command off the stack at once, while the popup stays active until its
    // hiding animation is over. The dump right after the key catches this state; the one half a
    // second later finds it inactive.
    EXPECT_EQ(stack[2]["exitPopup"], "hiding (active)");
    EXPECT_TRUE(stack[2]["commands"].empty());
    EXPECT_EQ(stack[3]["exitPopup"], "hidden (inactive)");
}

TEST(PresentationHeadlessDeathTest, MusicLoopsAtTheSavedVolumeAndTheHapticsSwitchSurvivesARestart) {
    DataDir dir("tolvanne-sound");
    const auto first = RunHeadlessGame(dir, kStarted +
                                                "dump audio\n"
                                                "dump haptics\n"
                                                "sound volume Music 0.4\n"
                                                "haptics mute off\n"
                                                "dump audio\n"
                                                "save cloud\n"
                                                "wait 5\n");
    const auto audio = Only(first, "audio");
    ASSERT_EQ(audio.size(), 2u);
    // The music is the only sound playing, which is what lets the checks below take entry 0.
    ASSERT_EQ(audio[0]["playing"].size(), 1u);
    const auto& music = audio[0]["playing"][0];
    EXPECT_EQ(music["clip"], "MusicLoop");
    EXPECT_EQ(music["type"], "Music");
    EXPECT_TRUE(music["loop"].get<bool>());
    // A looping clip has no end to count down to, so the time left is null and not a number.
    EXPECT_TRUE(music["timeLeft"].is_null());
    EXPECT_FLOAT_EQ(music["volume"].get<float>(), 0.8f);  // a new player's default
    EXPECT_FALSE(audio[0]["mutedForAds"].get<bool>());
    // The new volume has to reach the clip that is already playing as well as the stored setting,
    // so both are checked.
    EXPECT_FLOAT_EQ(audio[1]["playing"][0]["volume"].get<float>(), 0.4f);
    EXPECT_FLOAT_EQ(audio[1]["volumes"]["Music"].get<float>(), 0.4f);
    const auto haptics = Only(first, "haptics");
    ASSERT_EQ(haptics.size(), 1u);
    // This dump was taken before the script switched the mute off, so it shows a new player's
    // state. The restart below must find the opposite.
    EXPECT_TRUE(haptics[0]["muted"].get<bool>());
    EXPECT_TRUE(haptics[0]["calls"].empty());

    // No consent step this time: the folder already holds the first run's records. Both 0.4 and
    // the unmuted haptics differ from the defaults, 0.8 and muted, so falling back to defaults
    // would fail.
    const auto second = RunHeadlessGame(dir, "wait 4\ndump audio\ndump haptics\n");
    const auto again = Only(second, "audio");
    ASSERT_EQ(again.size(), 1u);
    ASSERT_EQ(again[0]["playing"].size(), 1u);
    EXPECT_FLOAT_EQ(again[0]["playing"][0]["volume"].get<float>(), 0.4f);
    EXPECT_FALSE(Only(second, "haptics").at(0)["muted"].get<bool>());
}

TEST(PresentationHeadlessDeathTest, TheConnectionPopupSpinsWhileShownAndStopsWhenItHides) {
    DataDir dir("tolvanne-spinner");
    // The backend goes offline before the consent, so the start-up after it meets no connection.
    // The second dump follows six seconds with the backend reachable again.
    const auto lines = RunHeadlessGame(dir,
                                       "backend offline on\n"
                                       "frames 3\n"
                                       "privacy-popup accept\n"
                                       "wait 10\n"
                                       "dump animations\n"
                                       "backend offline off\n"
                                       "wait 6\n"
                                       "dump animations\n");
    const auto animations = Only(lines, "animations");
    ASSERT_EQ(animations.size(), 2u);
    ASSERT_EQ(animations[0]["running"].size(), 1u);
    // Its id is kept for the last check. Other animations may run by then, so a count could not
    // tell whether this one has stopped.
    const auto& spinner = animations[0]["running"][0];
    EXPECT_EQ(spinner["outerLoopCount"], -1);
    EXPECT_TRUE(spinner["playing"].get<bool>());
    // The script waits ten seconds, but the popup's opening takes an unfixed part of them, so one
    // full turn is all that is asked.
    EXPECT_GE(spinner["passes"].get<int>(), 1);  // one turn a second
    // The spinner has stopped (the game scene's low-energy glow pulses on).
    for (const auto& running : animations[1]["running"]) EXPECT_NE(running["id"], spinner["id"]);
}

}  // namespace
