// The tree preview in the sample tutorial: the first merge's step shows the first four levels of
// tree 1 beside the order cards, one after another, and hides them when the merge is done.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"

namespace {

using hosttest::DataDir;
using hosttest::DumpsOf;
using hosttest::RunHeadlessGame;

// Ends in a newline because each test command string is appended straight after it, and the script
// is read line by line.
const std::string kStarted = "frames 3\nprivacy-popup accept\nwait 4\n";

TEST(TreePreviewHeadlessDeathTest, TheFirstMergeStepShowsThePreviewAndItsEndHidesIt) {
    DataDir dir("tolvanne-tree-preview");
    const std::string shot = (dir.path / "tree-preview.png").string();
    // The six tree-preview dumps follow the script in order: 0 before the tap, 1 and 2 at about 1
    // s and 1.8 s after it, 3 once everything has settled, 4 straight after the merging drop and 5
    // a second later. Adding or moving a dump shifts the indexes used below.
    const auto lines = RunHeadlessGame(dir, kStarted + hosttest::EmptyStartingBoardScript() +
                                                "dump tree-preview\n"
                                                "board-spawn 14 0 3 3\n"
                                                "board-tap 3 3\n"
                                                "dump tutorial\n"
                                                "wait 1\n"
                                                "dump tree-preview\n"
                                                "wait 0.8\n"
                                                "dump tree-preview\n"
                                                "wait 3\n"
                                                "dump tree-preview\n"
                                                "dump scene\n"
                                                "screenshot " +
                                                shot +
                                                "\n"
                                                "board-spawn 1 0 0 0\n"
                                                "board-spawn 1 0 1 0\n"
                                                "board-drop 0 0 1 0\n"
                                                "dump tree-preview\n"
                                                "wait 1\n"
                                                "dump tree-preview\n");
    const auto tutorial = DumpsOf(lines, "tutorial");
    ASSERT_EQ(tutorial.size(), 1u);
    EXPECT_EQ(tutorial[0]["linear"]["step"], "Step01_FirstMerge");
    // Two plain strings in braces make a JSON array here, so the order matters and an extra
    // procedure would fail the comparison.
    EXPECT_EQ(tutorial[0]["procedures"]["13"], (nlohmann::json{"HidePopup", "ShowPopup"}));

    const auto dumps = DumpsOf(lines, "treePreview");
    ASSERT_EQ(dumps.size(), 6u);
    EXPECT_FALSE(dumps[0]["shown"].get<bool>());
    // "ShowPopup" waits 1.5 s.
    EXPECT_FALSE(dumps[1]["shown"].get<bool>());
    // One second into the 1.5 s delay the show is still queued; the next dump, at about 1.8 s,
    // falls some 0.3 s after it.
    EXPECT_TRUE(dumps[1]["showPending"].get<bool>());
    EXPECT_TRUE(dumps[2]["shown"].get<bool>());
    // Never an empty strip: the first item grows with it, the others follow.
    ASSERT_EQ(dumps[2]["items"].size(), 4u);
    // Only the first item is checked, since the last one starts 0.6 s after the strip and may
    // still have no size here.
    EXPECT_GT(dumps[2]["items"][0]["scale"].get<double>(), 0) << dumps[2];

    const auto& shown = dumps[3];
    EXPECT_TRUE(shown["shown"].get<bool>());
    ASSERT_EQ(shown["items"].size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& item = shown["items"][static_cast<std::size_t>(i)];
        EXPECT_EQ(item["index"], i);
        EXPECT_EQ(item["arrow"], i < 3);
        EXPECT_EQ(item["highlighted"], i == 3);
        // The stagger is 0.2 s per item, so the four delays are 0, 0.2, 0.4 and 0.6; the dump
        // three seconds later finds each at full scale.
        EXPECT_NEAR(item["appearDelay"].get<double>(), 0.2 * i, 1e-6);
        EXPECT_EQ(item["scale"], 1);
        EXPECT_FALSE(item["sprite"].is_null());
    }
    EXPECT_TRUE(std::filesystem::exists(shot));

    // It leaves the order cards in sight.
    const nlohmann::json* scene = nullptr;
    // The pointers taken from here on point into lines, which must stay unchanged until the last
    // check.
    for (const auto& l : lines)
        if (l.contains("scenes")) scene = &l;
    ASSERT_NE(scene, nullptr);
    const nlohmann::json* popup = nullptr;
    std::vector<const nlohmann::json*> cards;
    for (const auto& s : (*scene)["scenes"])
        for (const auto& o : s["objects"]) {
            const std::string path = o["path"];
            if (path.ends_with("/TreePreview/Popup")) popup = &o;
            // Inactive cards are left out, as they cover nothing on screen.
            if (path.ends_with("TaskRow/Viewport/Content/TaskView(Clone)") &&
                o["activeInHierarchy"].get<bool>())
                cards.push_back(&o);
        }
    ASSERT_NE(popup, nullptr);
    // Without a card the loop below would pass having compared nothing.
    ASSERT_FALSE(cards.empty());
    // A rect is x, y, width, height, so edge 0 plus edge 2 gives the right side and edge 1 plus
    // edge 3 the top.
    const auto edge = [](const nlohmann::json& o, int i) {
        return o["rect"][static_cast<std::size_t>(i)].get<double>();
    };
    for (const auto* card : cards) {
        // Two rects are apart when one lies wholly beyond the other on either axis. Touching
        // counts as apart: a popup from x 0 to 300 clears a card starting at 300.
        const bool apart = edge(*popup, 0) >= edge(*card, 0) + edge(*card, 2) ||
                           edge(*card, 0) >= edge(*popup, 0) + edge(*popup, 2) ||
                           edge(*popup, 1) >= edge(*card, 1) + edge(*card, 3) ||
                           edge(*card, 1) >= edge(*popup, 1) + edge(*popup, 3);
        EXPECT_TRUE(apart) << (*popup)["rect"] << " over " << (*card)["rect"];
    }

    // The merge ends the step: hidden at once, switched off half a second later.
    EXPECT_TRUE(dumps[4]["deactivationPending"].get<bool>());
    EXPECT_FALSE(dumps[5]["shown"].get<bool>());
}

}  // namespace
