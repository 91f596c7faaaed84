// The screen shell end to end: the board's to-meta button under the cover, the tabs, the back key
// on both sides, the play button and its report, the tutorial's locks and forced switches.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"

namespace {

using hosttest::AnalyticsLinesOf;
using hosttest::DataDir;
using hosttest::DumpsOf;
using hosttest::RunHeadlessGame;

// Both tests prepend this. A fresh data folder brings up the privacy popup, so it is accepted
// first, and the wait lets start-up reach the board before the first dump.
const std::string kStarted = "frames 3\nprivacy-popup accept\nwait 4\n";

TEST(CanvasHeadlessTest, ToMetaOpensOnHomeTabsScrollAndThePlayButtonAndBackKeyBringTheBoardBack) {
    DataDir dir("tolvanne-canvas");
    // Each "dump canvas" yields one entry, and the checks below index them in script order. The
    // short "frames 8" and "frames 4" dumps catch the cover while it is still moving; "wait 1.2"
    // lets a whole transition finish. The analytics switches are set before the play press, whose
    // report is counted at the end.
    const auto lines = RunHeadlessGame(dir, kStarted +
                                                "analytics switches {\"custom\":true,\"play_click\":true}\n"
                                                "dump canvas\n"
                                                "canvas press to-meta\n"
                                                "frames 8\n"
                                                "dump canvas\n"
                                                "wait 1.2\n"
                                                "dump canvas\n"
                                                "canvas press tab Shop\n"
                                                "wait 0.5\n"
                                                "dump canvas\n"
                                                "key Escape\n"
                                                "wait 0.5\n"
                                                "dump canvas\n"
                                                "canvas press play\n"
                                                "wait 1.2\n"
                                                "dump canvas\n"
                                                "key Escape\n"
                                                "frames 4\n"
                                                "dump canvas\n"
                                                "wait 1.2\n"
                                                "dump canvas\n");
    const auto canvas = DumpsOf(lines, "canvas");
    ASSERT_EQ(canvas.size(), 8u);
    const auto& start = canvas[0];
    EXPECT_EQ(start["side"], "board");
    EXPECT_EQ(start["boardShown"], true);
    EXPECT_EQ(start["metaShown"], false);
    EXPECT_EQ(start["cover"]["phase"], "open");
    EXPECT_EQ(start["screen"], "Home");
    EXPECT_EQ(start["highlightedTab"], "Home");
    // The board the game starts on has no back command, unlike the board reached later through the
    // play button.
    EXPECT_EQ(start["backCommandOnStack"], false);

    const auto& closing = canvas[1];
    // The side is still the board while the cover closes: the swap comes later in the transition,
    // so the player does not see it.
    EXPECT_EQ(closing["side"], "board");
    EXPECT_EQ(closing["cover"]["phase"], "closing");
    EXPECT_EQ(closing["cover"]["animating"], true);
    EXPECT_EQ(closing["transitionBlocked"], true);
    // An open cover has its maximum size, so closing shows as a smaller width.
    EXPECT_LT(closing["cover"]["size"][0].get<float>(), closing["cover"]["maxSize"][0].get<float>());

    const auto& home = canvas[2];
    EXPECT_EQ(home["side"], "meta");
    EXPECT_EQ(home["metaShown"], true);
    EXPECT_EQ(home["boardShown"], false);
    EXPECT_EQ(home["cover"]["phase"], "open");
    EXPECT_EQ(home["cover"]["size"], home["cover"]["maxSize"]);
    EXPECT_EQ(home["transitionBlocked"], false);
    // The scroll position fits an even spread of the five tabs over 0 to 1: Home at index 2 gives
    // 2/4 = 0.5, and Shop at index 4 gives 4/4 = 1.
    EXPECT_FLOAT_EQ(home["scroll"]["x"].get<float>(), 0.5f);
    EXPECT_EQ(home["backCommandOnStack"], false);

    const auto& shop = canvas[3];
    EXPECT_EQ(shop["screen"], "Shop");
    EXPECT_EQ(shop["highlightedTab"], "Shop");
    EXPECT_FLOAT_EQ(shop["scroll"]["x"].get<float>(), 1.0f);
    EXPECT_EQ(shop["topPanelShown"], false);
    // Leaving Home puts a back command on the stack, which is what the next Escape uses to return
    // there. Home itself has none.
    EXPECT_EQ(shop["backCommandOnStack"], true);
    EXPECT_EQ(shop["tabs"][4]["unfolded"], true);
    EXPECT_EQ(shop["tabs"][2]["unfolded"], false);

    const auto& back = canvas[4];
    EXPECT_EQ(back["screen"], "Home");
    EXPECT_FLOAT_EQ(back["scroll"]["x"].get<float>(), 0.5f);
    EXPECT_EQ(back["backCommandOnStack"], false);

    const auto& board = canvas[5];
    EXPECT_EQ(board["side"], "board");
    EXPECT_EQ(board["boardShown"], true);
    // Entering the board from the meta side adds a back command, so Escape can start the switch
    // that canvas[6] catches halfway.
    EXPECT_EQ(board["backCommandOnStack"], true);
    EXPECT_FLOAT_EQ(board["scroll"]["x"].get<float>(), 0.0f);

    EXPECT_EQ(canvas[6]["cover"]["phase"], "closing");  // the back key on the board switches
    EXPECT_EQ(canvas[7]["side"], "meta");
    EXPECT_EQ(canvas[7]["backCommandOnStack"], false);

    // The board was entered once with the play button and left by the back key, so only one report
    // may appear. A second would mean the key or the cover's end also sends it.
    int playClicks = 0;
    for (const auto& l : AnalyticsLinesOf(dir))
        if (l["channel"] == "custom" && l["name"] == "play_click") ++playClicks;
    EXPECT_EQ(playClicks, 1);
}

TEST(CanvasHeadlessTest, TutorialLocksHoldTheSwitchAndForcedSwitchesSwapAtOnce) {
    DataDir dir("tolvanne-canvas-tutorial");
    // The second, third and fourth dumps follow their commands with no frames or wait between, so
    // a forced switch must have taken effect by the time its command returns. The first press does
    // get 1.2 seconds, long enough for an unlocked transition to finish, which shows that the lock
    // stopped it and not a lack of time.
    const auto lines = RunHeadlessGame(dir, kStarted +
                                                "canvas procedure TransitionLock\n"
                                                "canvas press to-meta\n"
                                                "wait 1.2\n"
                                                "dump canvas\n"
                                                "canvas procedure ForceTransitionToMeta\n"
                                                "dump canvas\n"
                                                "canvas procedure BottomPanelLockAllExceptPetButton\n"
                                                "canvas press tab Shop\n"
                                                "canvas procedure BoardTopToMetaButtonLock\n"
                                                "dump canvas\n"
                                                "canvas procedure TransitionUnlock\n"
                                                "canvas procedure ForceTransitionToBoard\n"
                                                "dump canvas\n");
    const auto canvas = DumpsOf(lines, "canvas");
    ASSERT_EQ(canvas.size(), 4u);
    EXPECT_EQ(canvas[0]["side"], "board");  // the press was dropped
    // The same flag is set during a running transition; here the tutorial's lock alone holds it.
    EXPECT_EQ(canvas[0]["transitionBlocked"], true);
    EXPECT_EQ(canvas[0]["fireAfterTransition"], true);
    // The forced switch passes although TransitionLock is still in force: the script unlocks only
    // after the third dump.
    EXPECT_EQ(canvas[1]["side"], "meta");
    EXPECT_EQ(canvas[1]["cover"]["phase"], "open");  // no cover for a forced switch
    const auto& locked = canvas[2];
    EXPECT_EQ(locked["screen"], "Home");  // the shop tab was not interactable
    // The comparison covers both directions: tab 3 must stay usable and the other four must not.
    // For Shop, index 4, "tab == 3" is false, which is why the press above left the screen on
    // Home.
    for (int tab = 0; tab < 5; ++tab) EXPECT_EQ(locked["tabs"][tab]["interactable"], tab == 3) << tab;
    // False means locked: the entry tells whether the button accepts input.
    EXPECT_EQ(locked["locks"]["input"]["boardTopToMeta"], false);
    EXPECT_EQ(canvas[3]["side"], "board");
}

}  // namespace
