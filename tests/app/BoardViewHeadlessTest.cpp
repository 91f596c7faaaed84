// The board screen played with the pointer: a merge by drag, moves across empty cells, a drop
// outside the board, a spawner's taps and a collect from the inventory button.
#include <gtest/gtest.h>

#include <array>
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

namespace {

using Rect = std::array<double, 4>;  // x, y, width, height

Rect RectOf(const nlohmann::json& r) {
    return {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
}
bool Inside(const Rect& in, const Rect& out) {
    constexpr double e = 0.05;
    return in[0] >= out[0] - e && in[1] >= out[1] - e && in[0] + in[2] <= out[0] + out[2] + e &&
           in[1] + in[3] <= out[1] + out[3] + e && in[2] > 0 && in[3] > 0;
}
bool Same(const Rect& a, const Rect& b) {
    for (std::size_t k = 0; k < 4; ++k)
        if (std::abs(a[k] - b[k]) > 0.05) return false;
    return true;
}

}  // namespace

// What the starting board shows a new player says what it does: each locked area covers exactly
// its cells with a lock and its level's text inside them, the immovable coin stack does not claim
// a tap collects it (and a tap does not), and a spawner tapped empty says how long it recharges,
// over itself and in the info panel's countdown.
TEST(BoardViewHeadlessDeathTest, LockedAreasTheImmovableCoinsAndAnEmptySpawnerSayWhatTheyDo) {
    hosttest::DataDir dir;
    std::string script =
        "frames 3\nprivacy-popup accept\nwait 5\n"
        "dump board\ndump board-view\ndump scene\n"
        "tap " +
        Point(0, 0) + "\nframes 2\ntap " + Point(0, 0) + "\nwait 1\ndump info-panel\ndump wallet\n";
    // A garden shed (8 charges; the starting toolbox outlasts a full energy bar) on a free cell:
    // selected by the first tap, then more taps than it has charges, a second apart.
    script += "board-spawn 15 0 3 6\nframes 2\n";
    for (int i = 0; i < 12; ++i) script += "tap " + Point(3, 6) + "\nwait 1\n";
    script += "dump board-view\ndump info-panel\nwait 3\ndump info-panel\n";
    const auto dumps = hosttest::RunHeadlessGame(dir, script);
    ASSERT_EQ(dumps.size(), 8u);

    const auto& board = dumps[0]["board"];
    const auto& view = dumps[1]["boardView"];
    Rect frame = RectOf(ViewCell(view, 0, 8)["rect"]);  // the cells' bounds; row 0 is the top
    const Rect last = RectOf(ViewCell(view, 6, 0)["rect"]);
    frame[2] = last[0] + last[2] - frame[0];
    frame[3] = last[1] + last[3] - frame[1];
    std::vector<Rect> areas, tiles, locks, levels;
    std::vector<std::string> texts;
    for (const auto& scene : dumps[2]["scenes"])
        for (const auto& o : scene["objects"]) {
            const std::string path = o["path"];
            if (path.find("LockedAreas/BlockedAreaView") == std::string::npos || !o["activeInHierarchy"])
                continue;
            const std::string leaf = path.substr(path.rfind('/') + 1);
            if (leaf.rfind("BlockedAreaView", 0) == 0) areas.push_back(RectOf(o["rect"]));
            if (leaf.rfind("AreaBlocker", 0) == 0) tiles.push_back(RectOf(o["rect"]));
            if (leaf == "Lock") {
                EXPECT_EQ(o["sprite"], "lock");
                EXPECT_TRUE(o["visible"].get<bool>());
                locks.push_back(RectOf(o["rect"]));
            }
            if (leaf == "Level") {
                levels.push_back(RectOf(o["rect"]));
                texts.push_back(o["text"]);
            }
        }
    const auto& shown = view["lockedAreas"];
    ASSERT_EQ(areas.size(), shown.size());
    ASSERT_EQ(locks.size(), areas.size());
    ASSERT_EQ(texts.size(), areas.size());
    std::size_t covered = 0;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& area = shown[i];
        const int x = area["x"], y = area["y"], w = area["width"], h = area["height"];
        // Its top-left and bottom-right cells are its corners.
        const Rect topLeft = RectOf(ViewCell(view, x, y)["rect"]);
        const Rect bottomRight = RectOf(ViewCell(view, x + w - 1, y + h - 1)["rect"]);
        const Rect cells{topLeft[0], bottomRight[1], bottomRight[0] + bottomRight[2] - topLeft[0],
                         topLeft[1] + topLeft[3] - bottomRight[1]};
        EXPECT_TRUE(Same(areas[i], cells));
        EXPECT_TRUE(Inside(areas[i], frame));
        EXPECT_TRUE(Inside(locks[i], areas[i]));
        EXPECT_TRUE(Inside(levels[i], areas[i]));
        EXPECT_EQ(texts[i], "Level " + std::to_string(area["level"].get<int>()));
        covered += static_cast<std::size_t>(w * h);
    }
    // A tile on each covered cell, each exactly its cell.
    ASSERT_EQ(tiles.size(), covered);
    for (const Rect& tile : tiles) {
        bool onACell = false;
        for (const auto& cell : view["cells"]) onACell = onACell || Same(tile, RectOf(cell["rect"]));
        EXPECT_TRUE(onACell) << tile[0] << "," << tile[1];
    }

    // The coin stack in the top-left corner stays until merged: the panel says so, a tap pays nothing.
    const auto& coins = ModelCell(board, 0, 0);
    ASSERT_EQ(coins["tree"], 11) << "the starting board's immovable coin stack moved";
    ASSERT_EQ(coins["slotState"], "Immovable");
    const auto& panel = dumps[3]["infoPanel"];
    EXPECT_EQ(panel["state"], "BLOCKED");
    EXPECT_EQ(panel["description"].get<std::string>().find("Tap it to collect"), std::string::npos)
        << panel["description"];
    EXPECT_NE(panel["description"].get<std::string>().find("until you merge it"), std::string::npos);
    EXPECT_EQ(dumps[4]["wallet"]["coins"], 100);

    // The spawner, tapped past its charges: over it the time it recharges, in the panel a countdown.
    const auto& spawner = dumps[5]["boardView"];
    ASSERT_FALSE(spawner["floatingTexts"].empty());
    const auto& said = spawner["floatingTexts"].back();
    EXPECT_EQ(said["text"].get<std::string>().rfind("Recharging! Ready in 14m 5", 0), 0u) << said["text"];
    EXPECT_EQ(said["position"], ViewCell(spawner, 3, 6)["item"]["position"]);
    for (const std::size_t i : {6u, 7u}) {
        const auto& recharging = dumps[i]["infoPanel"];
        EXPECT_EQ(recharging["state"], "SPAWNER_RECHARGING");
        EXPECT_TRUE(recharging["countdown"].get<bool>());
    }
    EXPECT_NE(dumps[6]["infoPanel"]["actionLine"], dumps[7]["infoPanel"]["actionLine"]);
    EXPECT_EQ(dumps[7]["infoPanel"]["actionLine"].get<std::string>().rfind("14m 5", 0), 0u);
}
