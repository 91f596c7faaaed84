// The storage popup and the developer item panel end to end: the storage opened from the board
// screen's button, an item taken out, slots unlocked for rewarded ads (through the ads client's
// commands) and for gems, the ad counter across a restart and across kills, and the developer
// commands on the reward inventory and the selected item.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/HeadlessRunSupport.h"

namespace {

using hosttest::DataDir;
using hosttest::DumpsOf;
using hosttest::RunAndKill;
using hosttest::RunHeadlessGame;

// Screen points of the storage's buttons in the headless 1080 x 1920 picture; each test checks
// them against the dumped rectangles, so a layout change says so instead of tapping beside.
struct Point {
    int x, y;
};
constexpr Point kOpen{920, 145};
constexpr Point kExit{947, 1310};
constexpr Point kSlots[] = {{246, 1070}, {540, 1070}, {834, 1070}, {246, 775}, {540, 775}, {834, 775}};

std::string Tap(Point p) {
    return "tap " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
}

bool Inside(const nlohmann::json& rect, Point p) {
    if (!rect.is_array()) return false;
    const double x = rect[0], y = rect[1], w = rect[2], h = rect[3];
    return p.x > x && p.x < x + w && p.y > y && p.y < y + h;
}

const std::string kStart = "frames 3\nprivacy-popup accept\nwait 4\n";
// A later run of the same data folder: no privacy popup.
const std::string kRestart = "frames 3\nwait 4\n";
const std::string kOpenStorage = Tap(kOpen) + "frames 20\n";

// The new player's board emptied, one item in the storage, rewarded videos offered.
std::string Prepared() {
    return kStart + hosttest::EmptyStartingBoardScript() +
           "meta-quests 6\nads fill rewarded on\nboard-spawn 1 2 3 3\nstorage-put 3 3\n";
}

// "State:tree:level" per slot ("State" alone for a slot without an item).
std::vector<std::string> Slots(const nlohmann::json& storage) {
    std::vector<std::string> out;
    for (const auto& slot : storage["slots"]) {
        std::string s = slot["state"];
        if (!slot["item"].is_null())
            s += ":" + std::to_string(slot["item"]["tree"].get<int>()) + ":" +
                 std::to_string(slot["item"]["level"].get<int>());
        out.push_back(s);
    }
    return out;
}

std::string Face(const nlohmann::json& storage) {
    const auto& b = storage["unlockButton"];
    if (!b["shown"].get<bool>()) return "hidden";
    return (b["mode"] == "Ad" ? "ad " : "gems ") + b["text"].get<std::string>();
}

// Free places plus stored items, from the board dump.
int Unlocked(const nlohmann::json& board) {
    return board["storage"]["freePlaces"].get<int>() + board["storage"]["itemsInStorage"].get<int>();
}

TEST(StorageHeadlessDeathTest, OpenTakeOutAndUnlockForAdsAndGemsAcrossARestart) {
    DataDir dir("tolvanne-storage");
    const std::string first = Prepared() + "dump storage\n" + kOpenStorage + "dump storage\nscreenshot " +
                              (dir.path / "storage.png").string() +
                              "\n"
                              // Take the item out: it lands on the board and the popup closes.
                              + Tap(kSlots[0]) +
                              "frames 30\ndump storage\ndump board\n"
                              // One video unlocks the second slot (the unlock button sits in it).
                              + kOpenStorage + Tap(kSlots[1]) +
                              "frames 2\nads reward\nframes 5\ndump storage\n"
                              // Two videos unlock the third: after the first the face counts 1/2.
                              + Tap(kSlots[2]) +
                              "frames 2\nads reward\nframes 5\ndump storage\ndump ads\nwait 5\n";
    const auto lines = RunHeadlessGame(dir, first);
    const auto storages = DumpsOf(lines, "storage");
    ASSERT_EQ(storages.size(), 5u);

    EXPECT_FALSE(storages[0]["open"].get<bool>());
    const auto& opened = storages[1];
    EXPECT_TRUE(opened["open"].get<bool>());
    ASSERT_TRUE(Inside(opened["openRect"], kOpen)) << opened["openRect"];
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_TRUE(Inside(opened["slots"][i]["rect"], kSlots[i])) << i << " " << opened["slots"][i]["rect"];
    EXPECT_EQ(Slots(opened), (std::vector<std::string>{"FullUnlocked:1:2", "EmptyUnlocked", "Locked",
                                                       "Locked", "Locked", "Locked"}));
    EXPECT_EQ(Face(opened), "ad 1x");
    EXPECT_TRUE(Inside(opened["unlockButton"]["rect"], kSlots[1]));
    EXPECT_EQ(opened["unlockButton"]["adIcon"], "active");

    const auto& takenOut = storages[2];
    EXPECT_FALSE(takenOut["open"].get<bool>());
    const auto board = DumpsOf(lines, "board").at(0);
    EXPECT_EQ(board["storage"]["itemsInStorage"], 0);
    int found = 0;
    for (const auto& cell : board["cells"])
        if (cell["tree"] == 1 && cell["level"] == 2) ++found;
    EXPECT_EQ(found, 1);

    EXPECT_EQ(Face(storages[3]), "ad 2x");
    EXPECT_EQ(Slots(storages[3])[1], "EmptyUnlocked");
    EXPECT_TRUE(Inside(storages[3]["unlockButton"]["rect"], kSlots[2]));
    EXPECT_EQ(Face(storages[4]), "ad 1/2");
    EXPECT_EQ(storages[4]["adsWatchedCounter"], 1);
    // The day's cap keeps the one video the third slot still needs.
    EXPECT_EQ(DumpsOf(lines, "ads").at(0)["layer"]["rewardedSpotCaps"]["storageSlot"], 1);

    // The next start: the counter came back. The last video of the day unlocks the third slot;
    // the fourth is bought for gems.
    const auto second = RunHeadlessGame(dir, kRestart + "meta-quests 6\nads fill rewarded on\n" +
                                                 kOpenStorage + "dump storage\n" + Tap(kSlots[2]) +
                                                 "frames 2\nads reward\nframes 5\ndump storage\ndump ads\n" +
                                                 Tap(kSlots[3]) + "frames 5\ndump storage\ndump wallet\n");
    const auto again = DumpsOf(second, "storage");
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(DumpsOf(second, "ads").at(0)["layer"]["rewardedSpotCaps"]["storageSlot"], 0);
    EXPECT_EQ(Face(again[0]), "ad 1/2");
    EXPECT_EQ(again[0]["adsWatchedCounter"], 1);
    EXPECT_TRUE(Inside(again[0]["exitRect"], kExit)) << again[0]["exitRect"];
    EXPECT_EQ(Face(again[1]), "gems 10");
    EXPECT_TRUE(Inside(again[1]["unlockButton"]["rect"], kSlots[3]));
    EXPECT_EQ(Slots(again[2]), (std::vector<std::string>{"EmptyUnlocked", "EmptyUnlocked", "EmptyUnlocked",
                                                         "EmptyUnlocked", "EmptyUnlocked", "Locked"}));
    EXPECT_EQ(Face(again[2]), "gems 10");
    EXPECT_EQ(DumpsOf(second, "wallet").at(0)["gems"], 15);
}

TEST(StorageHeadlessDeathTest, WithoutAVideoTheUnlockButtonFloatsTheNoVideoText) {
    // The floating-text controller's dump shows the text on screen; the board view's dump keeps
    // its own record of the texts asked for.
    DataDir dir("tolvanne-storage-no-video");
    const auto lines = RunHeadlessGame(
        dir, kStart + hosttest::EmptyStartingBoardScript() + "meta-quests 6\nads fill rewarded off\n" +
                 kOpenStorage + Tap(kSlots[1]) + "frames 2\ndump floating-texts\ndump board-view\n");
    const std::string noVideo = "No video to watch right now. Try again later!";
    const auto floating = DumpsOf(lines, "floatingTexts").at(0);
    ASSERT_TRUE(floating.is_object()) << floating;
    EXPECT_TRUE(floating["cooldown"].is_number()) << floating;
    EXPECT_TRUE(floating["lastTextShowTime"].is_number()) << floating;
    EXPECT_TRUE(floating["pooled"].is_number_integer()) << floating;
    ASSERT_EQ(floating["texts"].size(), 1u) << floating;
    const auto& shown = floating["texts"][0];
    EXPECT_EQ(shown["text"], noVideo);
    EXPECT_EQ(shown["position"].size(), 2u);
    EXPECT_TRUE(shown["alpha"].is_number()) << shown;

    const auto asked = DumpsOf(lines, "boardView").at(0)["floatingTexts"];
    ASSERT_TRUE(asked.is_array()) << asked;
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back()["text"], noVideo);
    EXPECT_FALSE(asked.back().contains("alpha"));
}

TEST(StorageHeadlessDeathTest, AKillAfterARewardedAdFindsTheOldOrTheNewStorage) {
    // Each step's state as (unlocked slots, ads counted): before the first video, after it
    // (a slot unlocked), after the second (counted towards the next slot).
    struct Step {
        std::string script;
        int unlocked;
        int counter;
    };
    const std::string before = Prepared() + kOpenStorage;
    const std::vector<Step> steps = {
        {before + Tap(kSlots[1]) + "frames 2\nads reward\n", 2, 0},
        {before + Tap(kSlots[1]) + "frames 2\nads reward\nframes 5\n" + Tap(kSlots[2]) +
             "frames 2\nads reward\n",
         2, 1},
    };
    const std::vector<std::pair<int, int>> previous = {{1, 0}, {2, 0}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        DataDir dir("tolvanne-storage-kill");
        RunAndKill(dir, steps[i].script);
        const auto lines = RunHeadlessGame(dir, kRestart + kOpenStorage + "dump storage\ndump board\n");
        const auto storage = DumpsOf(lines, "storage").at(0);
        const int unlocked = Unlocked(DumpsOf(lines, "board").at(0));
        const int counter = storage["adsWatchedCounter"];
        const std::pair<int, int> found{unlocked, counter};
        EXPECT_TRUE(found == std::make_pair(steps[i].unlocked, steps[i].counter) || found == previous[i])
            << unlocked << " unlocked, " << counter << " counted";
        // The popup agrees with the board's record.
        int shownUnlocked = 0;
        for (const auto& slot : storage["slots"]) shownUnlocked += slot["state"] != "Locked" ? 1 : 0;
        EXPECT_EQ(shownUnlocked, unlocked + 1);  // the next slot shows the unlock button
    }
}

TEST(StorageHeadlessDeathTest, DeveloperCommandsAddItemsAndChangeTheSelection) {
    DataDir dir("tolvanne-dev");
    tolvanne::host::HostOptions developer;
    developer.developer = true;  // the developer item panel is in the development build only
    const auto lines = RunHeadlessGame(dir,
                                       kStart + hosttest::EmptyStartingBoardScript() +
                                           "dev-add-item 12 x\ndev-add-item x 5\nframes 2\ndump inventory\n"
                                           "dev-add-item 3 5\nframes 2\ndump inventory\n"
                                           "board-spawn 1 1 3 4\nframes 2\ndev-level-up\ndump board-view\n",
                                       developer);
    const auto inventories = DumpsOf(lines, "inventory");
    ASSERT_EQ(inventories.size(), 2u);
    EXPECT_EQ(inventories[0]["count"], 0);
    EXPECT_EQ(inventories[1]["items"], nlohmann::json::parse(R"([{"x":3,"y":5}])"));
    // Nothing was selected: the level-up changed nothing.
    const auto view = DumpsOf(lines, "boardView").at(0);
    const auto& cell = view["cells"][3 + 4 * 7];
    EXPECT_EQ(cell["item"]["level"], 1);
    const auto& rect = cell["rect"];
    const Point centre{static_cast<int>(rect[0].get<double>() + rect[2].get<double>() / 2),
                       static_cast<int>(rect[1].get<double>() + rect[3].get<double>() / 2)};

    // Selected with a tap, the item goes up, down twice (not below its first level) and away; the
    // buttons' commands work in a player's build too, where the panel is switched off.
    const auto second = RunHeadlessGame(dir, kRestart + Tap(centre) +
                                                 "dev-level-up\ndump board\ndev-level-down\ndev-level-down\n"
                                                 "dev-level-down\ndump board\ndev-delete\ndump board\n");
    const auto boards = DumpsOf(second, "board");
    ASSERT_EQ(boards.size(), 3u);
    const auto at = [](const nlohmann::json& board) { return board["cells"][3 + 4 * 7]; };
    EXPECT_EQ(at(boards[0])["level"], 2);
    EXPECT_EQ(at(boards[1])["level"], 0);
    EXPECT_TRUE(at(boards[2])["tree"].is_null() || at(boards[2])["itemId"] == 0) << at(boards[2]);
}

}  // namespace
