// Play days, local notifications and the rate-us prompt end to end: the counter's record across
// runs and midnight, the counters on both analytics channels, the notifications a pause schedules,
// their delivery during a long pause and the next pause's re-scheduling, an unavailable system.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"

namespace {

using hosttest::AnalyticsLinesOf;
using hosttest::DataDir;
using hosttest::DumpsOf;
using hosttest::RunHeadlessGame;

// The game after its start-up, consents given.
const std::string kStarted = "frames 3\nprivacy-popup accept\nwait 4\n";

// Searches the custom channel's list of key and value entries; null when the key is absent. The
// pointer is valid as long as the list passed in.
const nlohmann::json* Param(const nlohmann::json& customParameters, const std::string& key) {
    for (const auto& p : customParameters)
        if (p["key"] == key) return &p;
    return nullptr;
}

// Gives the first notification on the channel, or null, which the pause test uses to show that
// none exists yet. The pointer goes into the dump, so the dump must stay alive while it is used.
const nlohmann::json* Notification(const nlohmann::json& dump, const std::string& channel) {
    for (const auto& n : dump["notifications"])
        if (n["channel"] == channel) return &n;
    return nullptr;
}

// The first run crosses midnight UTC between two saves and makes one merge; the second run on the
// same data directory reads back what the first stored.
TEST(EngagementHeadlessDeathTest, PlayDaysCountSessionsMergesAndMidnightAndRideOnBothChannels) {
    DataDir dir("tolvanne-playdays");
    // 2027-03-01 23:50 UTC.
    const std::int64_t lateEvening = 1'803'945'000;
    // The clock is set before the start-up commands, so the new record is dated by it. The two 1:0
    // items placed side by side and dropped together are the single merge expected later. Adding
    // 1200 s moves 23:50 to 00:10 of the next day, and the save after that is the one that counts
    // the day.
    const auto first = RunHeadlessGame(dir, "set-clock " + std::to_string(lateEvening) + "\n" + kStarted +
                                                "dump playdays\n" + hosttest::EmptyStartingBoardScript() +
                                                "board-spawn 1 0 0 0\n"
                                                "board-spawn 1 0 1 0\n"
                                                "board-drop 0 0 1 0\n"
                                                "save cloud\n"
                                                "set-clock " +
                                                std::to_string(lateEvening + 1200) +
                                                "\n"
                                                "save cloud\n"
                                                "wait 5\n"
                                                "dump playdays\n"
                                                "analytics switches\n"
                                                "analytics custom probe\n"
                                                "analytics tree task\n"
                                                "frames 2\n");
    const auto days = DumpsOf(first, "playdays");
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0]["me"], "PlayDaysController");
    const auto& fresh = days[0]["record"];
    EXPECT_EQ(fresh["playDays"], 0);
    EXPECT_EQ(fresh["playSession"], 0);  // a new player: no stored record was read
    EXPECT_EQ(fresh["taskCount"], 0);
    EXPECT_EQ(fresh["mergeCount"], 0);
    EXPECT_GE(fresh["lastDayDate"].get<std::int64_t>(), lateEvening);
    // The clock keeps running during start-up, so the date is checked against a window of 60 s and
    // not for equality.
    EXPECT_LT(fresh["lastDayDate"].get<std::int64_t>(), lateEvening + 60);
    const auto& after = days[1]["record"];
    EXPECT_EQ(after["mergeCount"], 1);
    EXPECT_EQ(after["playDays"], 1);  // the capture after midnight UTC counted the new day
    EXPECT_GE(after["lastDayDate"].get<std::int64_t>(), lateEvening + 1200);

    // These flags prove that both probe events were found. Without them the checks inside the loop
    // would pass on a file that lacks the events.
    bool custom = false, tree = false;
    for (const auto& l : AnalyticsLinesOf(dir)) {
        if (l["channel"] == "custom" && l["name"] == "probe") {
            custom = true;
            const auto& p = l["parameters"];
            for (const char* key : {"play_days", "play_session_count", "task_count", "merge_count"}) {
                ASSERT_NE(Param(p, key), nullptr) << key;
                // The counters must be sent as numbers on this channel; on the other one the same
                // play day arrives as the string "1".
                EXPECT_EQ((*Param(p, key))["type"], "long") << key;
            }
            EXPECT_EQ((*Param(p, "play_days"))["value"], 1);
            EXPECT_EQ((*Param(p, "merge_count"))["value"], 1);
        }
        if (l["channel"] == "analytics" && l["name"] == "task") {
            tree = true;
            EXPECT_EQ(l["parameters"]["play_days"]["value"], "1");
        }
    }
    EXPECT_TRUE(custom);
    EXPECT_TRUE(tree);

    // The next run reads the stored record: one session more, the counters kept.
    const auto second = RunHeadlessGame(dir, kStarted + "dump playdays\n");
    const auto next = DumpsOf(second, "playdays");
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0]["record"]["playSession"], 1);
    EXPECT_EQ(next[0]["record"]["mergeCount"], 1);
    EXPECT_EQ(next[0]["record"]["playDays"], 1);
}

// Three pauses of different length take the two notifications through scheduled, delivered and
// scheduled again, with a dump before the first pause and after each one.
TEST(EngagementHeadlessDeathTest, APauseSchedulesTheReminderAndTheEnergyNoticeWhichALongPauseDelivers) {
    DataDir dir("tolvanne-notifications");
    // Taking 70 of 100 energy leaves a refill of 70 * 120 = 8400 s. The 60 s pause ends before
    // that and before the day-long reminder, so both stay scheduled. The 90000 s pause passes 8400
    // and 86400 but not 172800, so the reminder is delivered once. Energy is spent again before
    // the last pause, as a full store would have nothing to announce.
    const auto lines = RunHeadlessGame(dir, kStarted +
                                                "wallet-subtract Energy 70 script\n"
                                                "dump notifications\n"
                                                "dump backend\n"
                                                "background 60\n"
                                                "dump notifications\n"
                                                "background 90000\n"
                                                "dump notifications\n"
                                                "wallet-subtract Energy 80 script\n"
                                                "background 10\n"
                                                "dump notifications\n");
    const auto dumps = DumpsOf(lines, "notifications");
    ASSERT_EQ(dumps.size(), 4u);
    // Read from the dump directly before the first pause, so that it marks the moment from which
    // the refill time is counted.
    const std::int64_t pausedAt = DumpsOf(lines, "backend")[0]["unifiedTime"];

    // Before any pause: the new player's reminder is scheduled already; the channels are there.
    ASSERT_EQ(dumps[0]["channels"].size(), 2u);
    EXPECT_EQ(dumps[0]["channels"][0]["id"], "default_channel");
    EXPECT_EQ(dumps[0]["channels"][0]["description"], "Default channel used for notifications");
    EXPECT_EQ(dumps[0]["channels"][1]["id"], "energy_notifications_channel");
    EXPECT_EQ(dumps[0]["channels"][1]["name"], "energy_notifications");
    EXPECT_EQ(dumps[0]["channels"][1]["importance"], 3);
    // The energy notice is tied to pausing: before the first pause it does not exist, although its
    // channel does.
    EXPECT_EQ(Notification(dumps[0], "energy_notifications_channel"), nullptr);

    const auto* daily = Notification(dumps[1], "default_channel");
    const auto* energy = Notification(dumps[1], "energy_notifications_channel");
    ASSERT_NE(daily, nullptr);
    ASSERT_NE(energy, nullptr);
    // The reminder's times are measured from this stored anchor and not from the pause, unlike the
    // energy notice.
    const std::int64_t anchor = dumps[1]["reminderAnchor"];
    EXPECT_EQ((*daily)["status"], "scheduled");
    EXPECT_EQ((*daily)["text"], "Your board misses you! Come back and merge something new.");
    EXPECT_EQ((*daily)["fireTimeUnix"], anchor + 86400);
    // The reminder repeats daily, whereas the energy notice below has interval 0 and fires once.
    EXPECT_EQ((*daily)["repeatInterval"], 86400);
    EXPECT_EQ((*daily)["smallIcon"], "icon_0");
    EXPECT_EQ((*daily)["largeIcon"], "icon_1");
    EXPECT_FALSE((*daily)["showTimestamp"].get<bool>());
    EXPECT_EQ((*energy)["status"], "scheduled");
    EXPECT_EQ((*energy)["text"], "Your energy is full again. Time to merge!");
    EXPECT_EQ((*energy)["fireTimeUnix"], pausedAt + 70 * 120);  // 30 of 100, 120 s a unit
    EXPECT_EQ((*energy)["repeatInterval"], 0);
    // The trailing Z marks the written time as UTC.
    EXPECT_EQ((*energy)["fireTime"].get<std::string>().back(), 'Z');

    // A day later both have been shown; the reminder re-armed for the next day.
    daily = Notification(dumps[2], "default_channel");
    energy = Notification(dumps[2], "energy_notifications_channel");
    EXPECT_EQ((*daily)["status"], "delivered");
    EXPECT_EQ((*daily)["deliveries"], 1);
    // A delivered repeating reminder already carries its next time: the first was at anchor +
    // 86400, the next is one interval later.
    EXPECT_EQ((*daily)["fireTimeUnix"], anchor + 2 * 86400);
    EXPECT_EQ((*energy)["status"], "delivered");

    // The next pause replaces both shown ones with fresh ones.
    daily = Notification(dumps[3], "default_channel");
    energy = Notification(dumps[3], "energy_notifications_channel");
    EXPECT_EQ((*daily)["status"], "scheduled");
    // About 90060 s have passed since the first pause began, so the next whole day from the anchor
    // is still the second. Re-scheduling resets the status but does not shift the reminder to a
    // day after the new pause.
    EXPECT_EQ((*daily)["fireTimeUnix"], anchor + 2 * 86400);
    EXPECT_EQ((*energy)["status"], "scheduled");
    // A delivery count of 0 tells a new notice from the old one set back to scheduled.
    EXPECT_EQ((*energy)["deliveries"], 0);
}

TEST(EngagementHeadlessDeathTest, WithTheSystemUnavailableNothingIsScheduled) {
    DataDir dir("tolvanne-notifications-off");
    // The switch comes before the start-up commands because the channels are registered before any
    // pause, as the test above shows. The energy spent and the 60 s pause are the same that
    // produce both notifications there, so the empty lists come from the switch.
    const auto lines = RunHeadlessGame(dir, "notifications unavailable on\n" + kStarted +
                                                "wallet-subtract Energy 70 script\n"
                                                "background 60\n"
                                                "dump notifications\n");
    const auto dumps = DumpsOf(lines, "notifications");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_TRUE(dumps[0]["unavailable"].get<bool>());
    EXPECT_TRUE(dumps[0]["channels"].empty());
    EXPECT_TRUE(dumps[0]["notifications"].empty());
}

}  // namespace

namespace {

// The window's buttons on the 1080 x 1920 screen, origin bottom left.
const std::string kLater = "tap 331 699\n";
// Both points are fixed to the window's layout. If the buttons move, these must move with them, or
// the taps miss.
const std::string kRate = "tap 748 699\n";

// Takes a whole dumped line with its "scenes" key and returns the first object at the path, or
// null. The result points into that line.
const nlohmann::json* Object(const nlohmann::json& sceneDump, const std::string& path) {
    for (const auto& scene : sceneDump["scenes"])
        for (const auto& o : scene["objects"])
            if (o["path"] == path) return &o;
    return nullptr;
}

// Lists the prompt's events in the order sent, with the answer joined on, as in
// "rate_alert_click:later". The click event and its parameter share one name, so the shown event
// passes through without a suffix. The analytics of successive runs in one directory add up in
// this list.
std::vector<std::string> RateEvents(const DataDir& dir) {
    std::vector<std::string> out;
    for (const auto& l : AnalyticsLinesOf(dir)) {
        if (l["channel"] != "custom" || (l["name"] != "rate_alert_shown" && l["name"] != "rate_alert_click"))
            continue;
        std::string line = l["name"];
        if (const auto* answer = Param(l["parameters"], "rate_alert_click"))
            line += ":" + (*answer)["value"].get<std::string>();
        out.push_back(line);
    }
    return out;
}

// One run answers the prompt with Later and then with Rate at a second level-up, which shows that
// Later does not stop it from coming back. A second run on the same data checks that the rating
// does.
TEST(EngagementHeadlessDeathTest, ALevelUpOpensThePromptLaterClosesItRateOpensTheStoreAndIsKept) {
    DataDir dir("tolvanne-rating");
    const std::string shot = (dir.path / "rate.png").string();
    // Setting the building levels and adding 5 xp brings about the level-up, and the post-level-up
    // sequence then opens the prompt. The rating is dumped right after the Later tap and again 0.5
    // s on, to catch the closing animation and its end. After the Rate tap there is no wait before
    // the dump, because that path hides the prompt at once. The save at the end stores the answer
    // for the next run.
    const auto first = RunHeadlessGame(dir, kStarted +
                                                "meta-building-levels 3\n"
                                                "xp-add 5\n"
                                                "popups post-level-up\n"
                                                "frames 2\n"
                                                "wait 0.5\n"
                                                "dump rating\n"
                                                "dump scene\n"
                                                "screenshot " +
                                                shot + "\n" + kLater +
                                                "dump rating\n"
                                                "wait 0.5\n"
                                                "dump rating\n"
                                                "meta-building-levels 9\n"
                                                "xp-add 5\n"
                                                "popups post-level-up\n"
                                                "frames 2\n"
                                                "wait 0.5\n" +
                                                kRate +
                                                "dump rating\n"
                                                "save cloud\n"
                                                "wait 5\n");
    const auto rating = DumpsOf(first, "rating");
    ASSERT_EQ(rating.size(), 4u);
    EXPECT_TRUE(rating[0]["shown"].get<bool>());
    // The post-level-up sequence opened it as its forced-last popup.
    EXPECT_TRUE(rating[0]["popup"]["current"].get<bool>());
    // The forced-last mark is used up once the prompt has become the current popup.
    EXPECT_FALSE(rating[0]["popup"]["forcedLast"].get<bool>());
    ASSERT_EQ(first[1].count("scenes"), 1u);
    const auto* popup = Object(first[1], "GameCanvas/RateUsPopup/Popup");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE((*popup)["activeInHierarchy"].get<bool>());
    // The stars belong to the normal version of the window and TextSafe to the safe one; the
    // safe-mode test below expects the reverse.
    EXPECT_TRUE((*Object(first[1], "GameCanvas/RateUsPopup/Popup/Window/Stars"))["active"].get<bool>());
    EXPECT_FALSE((*Object(first[1], "GameCanvas/RateUsPopup/Popup/Window/TextSafe"))["active"].get<bool>());
    EXPECT_TRUE(std::filesystem::exists(shot));
    // "Later": the close animation first, then hidden; not rated.
    EXPECT_TRUE(rating[1]["popupActive"].get<bool>());
    EXPECT_FALSE(rating[2]["popupActive"].get<bool>());
    // Later must leave the player unrated, otherwise the second level-up could not open the prompt
    // again.
    EXPECT_FALSE(rating[2]["rated"].get<bool>());
    // "Rate": hidden at once, the store page asked for, rated.
    EXPECT_FALSE(rating[3]["popupActive"].get<bool>());
    EXPECT_TRUE(rating[3]["rated"].get<bool>());
    EXPECT_EQ(rating[3]["storePagesOpened"],
              nlohmann::json::array({"market://details?id=com.palvorn.tolvanne"}));
    // Two full rounds of shown and click, one per level-up, with the answers in the order given.
    EXPECT_EQ(RateEvents(dir), (std::vector<std::string>{"rate_alert_shown", "rate_alert_click:later",
                                                         "rate_alert_shown", "rate_alert_click:rate_us"}));

    // The next run reads rated back and asks no more: the launch queue's open shows the rated
    // player nothing and the prompt reports closed at once.
    // (The meta map keeps the building levels the first run set: the player starts at level 10.)
    const auto second = RunHeadlessGame(dir, kStarted +
                                                 "dump rating\n"
                                                 "dump popups\n"
                                                 "meta-building-levels 17\n"
                                                 "xp-add 5\n"
                                                 "popups post-level-up\n"
                                                 "frames 2\n"
                                                 "dump rating\n");
    const auto again = DumpsOf(second, "rating");
    ASSERT_EQ(again.size(), 2u);
    EXPECT_TRUE(again[0]["rated"].get<bool>());
    EXPECT_FALSE(again[0]["popupActive"].get<bool>());
    // One open matched by one close means the launch queue was answered even though nothing was
    // shown. Without the close the queue would keep waiting for this popup.
    EXPECT_EQ(again[0]["popup"]["opens"], 1);
    EXPECT_EQ(again[0]["popup"]["closes"], 1);
    const auto popups = DumpsOf(second, "popups");
    ASSERT_EQ(popups.size(), 1u);
    // The finished sequence and the groups taking input again confirm that the silent close did
    // not leave the game blocked.
    EXPECT_FALSE(popups[0]["sequenceRunning"].get<bool>());
    EXPECT_TRUE(popups[0]["blockedGroupsTakeInput"].get<bool>());
    EXPECT_FALSE(again[1]["popupActive"].get<bool>());
    EXPECT_FALSE(again[1]["popup"]["forcedLast"].get<bool>());
    // Still the one open from the launch: for a rated player the level-up does not even queue the
    // prompt.
    EXPECT_EQ(again[1]["popup"]["opens"], 1);
    // The same four events as after the first run, so the second run sent none.
    EXPECT_EQ(RateEvents(dir).size(), 4u);
}

TEST(EngagementHeadlessDeathTest, SafeModeShowsTheSafeTextAndTheBackKeyHidesThePromptAtOnce) {
    DataDir dir("tolvanne-rating-safe");
    // The configuration is set before start-up, so the game starts with safe mode on. Building
    // levels of 3 and the xp bring the player to the single level listed, 4. The dumps after
    // Escape have no wait before them, as the prompt has to be gone at once.
    const auto lines = RunHeadlessGame(
        dir, "remote-config set RateUsConfig {\"safe\":true,\"isEnabled\":true,\"displayLevels\":[4]}\n" +
                 kStarted +
                 "meta-building-levels 3\n"
                 "xp-add 5\n"
                 "popups post-level-up\n"
                 "frames 2\n"
                 "wait 0.5\n"
                 "dump scene\n"
                 "dump back-stack\n"
                 "key Escape\n"
                 "dump rating\n"
                 "dump back-stack\n");
    const auto* stars = Object(lines[0], "GameCanvas/RateUsPopup/Popup/Window/Stars");
    ASSERT_NE(stars, nullptr);
    EXPECT_FALSE((*stars)["active"].get<bool>());
    EXPECT_FALSE((*Object(lines[0], "GameCanvas/RateUsPopup/Popup/Window/Text"))["active"].get<bool>());
    EXPECT_TRUE(
        (*Object(lines[0], "GameCanvas/RateUsPopup/Popup/Window/TextSafe"))["activeInHierarchy"].get<bool>());
    const auto stack = DumpsOf(lines, "backStack");
    ASSERT_EQ(stack.size(), 2u);
    // While open, the prompt has its own command on the back stack; that is how Escape reaches it.
    EXPECT_EQ(stack[0]["commands"], nlohmann::json::array({"RateUsPopup"}));
    EXPECT_TRUE(stack[1]["commands"].empty());
    // The same key press must not fall through to the exit popup once the stack is empty.
    EXPECT_EQ(stack[1]["exitPopup"], "hidden (inactive)");
    const auto rating = DumpsOf(lines, "rating");
    ASSERT_EQ(rating.size(), 1u);
    EXPECT_FALSE(rating[0]["popupActive"].get<bool>());
    EXPECT_FALSE(rating[0]["rated"].get<bool>());
    // Closing with the back key counts as no answer: the showing is reported, a click is not, and
    // the player stays unrated.
    EXPECT_EQ(RateEvents(dir), (std::vector<std::string>{"rate_alert_shown"}));
}

}  // namespace
