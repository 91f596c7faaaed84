// The board screen played with the pointer: a merge by drag, moves across empty cells, a drop
// outside the board, a spawner's taps and a collect from the inventory button.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"
#include "app/script/HostScript.h"

namespace {

// The sample board on the 1080 x 1920 headless screen: 9 rows of (1920 - 490 - 290 - 32) / 9 between
// the 490-unit top margin (the top panel and the orders row) and the 290-unit bottom one, with a
// 16-unit padding; rows count down from the top.
constexpr double kCell = (1920.0 - 490 - 290 - 32) / 9;

std::string Point(int x, int y) {
    std::ostringstream s;
    s << 540 - 3.5 * kCell + (x + 0.5) * kCell << " " << 1920 - 490 - 16 - (y + 0.5) * kCell;
    return s.str();
}

const nlohmann::json& ViewCell(const nlohmann::json& view, int x, int y) {
    return view["cells"][static_cast<std::size_t>(x + y * 7)];
}
const nlohmann::json& ModelCell(const nlohmann::json& board, int x, int y) {
    return board["cells"][static_cast<std::size_t>(x + y * 7)];
}

// The view shows the model: an item view exactly on the cells with an item, for that item.
void ExpectAgree(const nlohmann::json& board, const nlohmann::json& view) {
    for (int i = 0; i < 63; ++i) {
        const auto& cell = board["cells"][static_cast<std::size_t>(i)];
        const auto& shown = view["cells"][static_cast<std::size_t>(i)]["item"];
        SCOPED_TRACE(i);
        if (cell["itemId"].get<int>() <= 0) {
            EXPECT_TRUE(shown.is_null());
        } else {
            ASSERT_FALSE(shown.is_null());
            EXPECT_EQ(shown["id"], cell["itemId"]);
            EXPECT_EQ(shown["level"], cell["level"]);
            EXPECT_EQ(shown["look"], cell["slotState"]);
        }
    }
}

}  // namespace

TEST(BoardViewHeadlessDeathTest, DragsMergeMoveAndDropWhileTapsSpawnAndTheInventoryPays) {
    hosttest::DataDir dir;
    const std::string script =
        "frames 3\n"
        "privacy-popup accept\n"
        "wait 5\n"
        "dump board-view\n"
        "drag " +
        Point(2, 3) + " " + Point(3, 3) +
        "\n"
        "dump board\n"
        "dump board-view\n"
        "dump haptics\n"
        "dump audio\n"
        "drag " +
        Point(3, 3) + " " + Point(3, 1) +
        "\n"
        "drag " +
        Point(3, 1) +
        " 540 1850\n"
        "dump board\n"
        "dump board-view\n"
        "tap " +
        Point(4, 4) +
        "\n"
        "tap " +
        Point(4, 4) +
        "\n"
        "wait 1\n"
        "dump board\n"
        "dump board-view\n"
        "key Q\n"
        "tap 160 145\n"
        "wait 1\n"
        "dump board\n"
        "dump board-view\n"
        "dump inventory\n"
        "board-leave\n"
        "dump board-view\n";
    const auto dumps = hosttest::RunHeadlessGame(dir, script);
    ASSERT_EQ(dumps.size(), 13u);

    // The layout the script's points assume.
    const auto& start = dumps[0]["boardView"];
    ASSERT_TRUE(start["hasBoard"].get<bool>());
    EXPECT_NEAR(start["cellSize"].get<double>(), kCell, 1e-3);
    const auto& rect = ViewCell(start, 2, 3)["rect"];
    std::istringstream centre(Point(2, 3));
    double cx = 0, cy = 0;
    centre >> cx >> cy;
    EXPECT_NEAR(rect[0].get<double>() + rect[2].get<double>() / 2, cx, 0.5);
    EXPECT_NEAR(rect[1].get<double>() + rect[3].get<double>() / 2, cy, 0.5);
    EXPECT_EQ(start["lockedAreas"].size(), 3u);
    EXPECT_FALSE(start["coverTiles"].empty());

    // The merge: the two level-0 items became one level-1 item under the frame.
    const auto& merged = dumps[1]["board"];
    const auto& mergedView = dumps[2]["boardView"];
    EXPECT_EQ(ModelCell(merged, 2, 3)["itemId"], 0);
    EXPECT_EQ(ModelCell(merged, 3, 3)["level"], 1);
    ExpectAgree(merged, mergedView);
    EXPECT_EQ(mergedView["selection"]["cell"], nlohmann::json::array({3, 3}));
    EXPECT_TRUE(mergedView["frame"]["shown"].get<bool>());
    EXPECT_TRUE(mergedView["drag"].is_null());
    // A new player's haptics are muted: the merge's pattern is asked for and not played.
    EXPECT_TRUE(dumps[3]["haptics"]["muted"].get<bool>());
    bool mergeSound = false;
    for (const auto& playing : dumps[4]["audio"]["playing"])
        if (playing["clip"] == "Merge") mergeSound = std::abs(playing["pitch"].get<double>() - 1.05) < 1e-3;
    EXPECT_TRUE(mergeSound);

    // Across two empty cells, then released above the board: it stays on the last cell crossed.
    const auto& moved = dumps[5]["board"];
    EXPECT_EQ(ModelCell(moved, 3, 3)["itemId"], 0);
    EXPECT_EQ(ModelCell(moved, 3, 1)["level"], 1);
    ExpectAgree(moved, dumps[6]["boardView"]);
    EXPECT_EQ(dumps[6]["boardView"]["selection"]["cell"], nlohmann::json::array({3, 1}));
    EXPECT_NE(hosttest::LogOf(dir).find("move 5"), std::string::npos);

    // The spawner: selected by the first tap, it produced on the second; the item has landed.
    const auto& spawned = dumps[7]["board"];
    EXPECT_EQ(spawned["emptyCells"].get<int>() + 1, moved["emptyCells"].get<int>());
    ExpectAgree(spawned, dumps[8]["boardView"]);
    for (const auto& cell : dumps[8]["boardView"]["cells"])
        if (!cell["item"].is_null()) {
            EXPECT_FALSE(cell["item"]["flying"].get<bool>());
        }

    // Key Q put a chest in the inventory; the button put it on the board.
    const auto& collected = dumps[9]["board"];
    EXPECT_EQ(collected["emptyCells"].get<int>() + 1, spawned["emptyCells"].get<int>());
    ExpectAgree(collected, dumps[10]["boardView"]);
    EXPECT_EQ(dumps[11]["inventory"]["count"], 0);

    // Leaving the board clears the selection.
    EXPECT_TRUE(dumps[12]["boardView"]["selection"].is_null());
}
