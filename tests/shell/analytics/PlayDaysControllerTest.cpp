// The play-day counter: the day rule, capture and recreate, the merge and order counters, `me`
// across components, and the counters on both analytics channels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/model/GameplayController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/text/DateTime.h"
#include "framework/FakeTimeProvider.h"
#include "framework/analytics/AnalyticsController.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/time/UnifiedTimeController.h"
#include "shell/analytics/PlayDaysController.h"

using namespace tolvanne;

namespace {

// Fixing the kind to UTC keeps the day boundaries in the cases the same in every time zone the
// tests run in.
std::int64_t Utc(int y, int mo, int d, int h, int mi) {
    return engine::DateTime(y, mo, d, h, mi, 0, engine::DateTimeKind::Utc).ToUnixTimeSeconds();
}

// Builds a scene with a controllable clock, a board that announces merges and the counter under
// test. The analytics state is static, so it is reset before and after each test.
class PlayDaysTest : public ::testing::Test {
protected:
    PlayDaysTest() {
        engine::Debug::SetEchoToStderr(false);
        DTDSendAnalytics::Reset();
        AnalyticsController::ResetState();
        // Noon on 1 March 2026 is the date the tests expect wherever the counter takes the last
        // day from the clock.
        e.clock().setUtcSeconds(Utc(2026, 3, 1, 12, 0));
        time = engine::GameObject::Create("Time")->AddComponent<frameworktest::FakeTimeProvider>();
        UnifiedTimeController::Initialize(time);
        board = engine::GameObject::Create("Board")->AddComponent<GameplayController>();
        counter = engine::GameObject::Create("PlayDays")->AddComponent<PlayDaysController>();
        counter->tasksControllerProxy = counter->gameObject()->AddComponent<TasksControllerProxy>();
        // Gives the new components a frame to start before a test uses them.
        e.RunFrame(kDt);
    }
    ~PlayDaysTest() override {
        DTDSendAnalytics::Reset();
        AnalyticsController::ResetState();
    }
    // Fetches the parameters anew on each call, so it reads the counters as they stand. A missing
    // key, or a value that is not a 64-bit integer, gives -1, which keeps it apart from a counter
    // that reads 0.
    std::int64_t Universal(const std::string& key) const {
        const engine::DTDCustomEventParameters universal = DTDSendAnalytics::GetUniversalParameters();
        for (const auto& p : universal.entries())
            if (p.key == key)
                if (const auto* v = std::get_if<std::int64_t>(&p.value)) return *v;
        return -1;
    }

    static constexpr double kDt = 1.0 / 60;
    engine::Engine e;
    frameworktest::FakeTimeProvider* time = nullptr;
    GameplayController* board = nullptr;
    PlayDaysController* counter = nullptr;
};

TEST_F(PlayDaysTest, TheDayRuleAddsAtMostOneAndAlwaysMovesTheLastDate) {
    struct Case {
        const char* what;
        std::int64_t last, now;
        int added;
    };
    // The calendar day matters, not the hours passed: ten minutes across midnight add a day, 23
    // hours within one date add none, and five days still add one. Going backwards, two days add
    // nothing, while one hour across midnight adds one.
    const Case cases[] = {
        {"10 minutes across midnight", Utc(2026, 3, 1, 23, 55), Utc(2026, 3, 2, 0, 5), 1},
        {"23 hours within one day", Utc(2026, 3, 1, 0, 30), Utc(2026, 3, 1, 23, 30), 0},
        {"the same moment", Utc(2026, 3, 1, 9, 0), Utc(2026, 3, 1, 9, 0), 0},
        {"25 hours", Utc(2026, 3, 1, 9, 0), Utc(2026, 3, 2, 10, 0), 1},
        {"5 days", Utc(2026, 3, 1, 9, 0), Utc(2026, 3, 6, 9, 0), 1},
        {"across a month's end", Utc(2026, 2, 28, 23, 0), Utc(2026, 3, 1, 1, 0), 1},
        {"a clock back by two days", Utc(2026, 3, 5, 9, 0), Utc(2026, 3, 3, 9, 0), 0},
        {"a clock back an hour across midnight", Utc(2026, 3, 2, 0, 30), Utc(2026, 3, 1, 23, 30), 1},
    };
    for (const Case& c : cases) {
        // Each case starts again from 3, so an added day reads 4. The last date moves to `now`
        // even when nothing is added or the clock went back.
        counter->persistentData.playDays = 3;
        counter->persistentData.lastDayDate = c.last;
        counter->CalculateDay(c.now);
        EXPECT_EQ(counter->GetCurrentPlayDays(), 3 + c.added) << c.what;
        EXPECT_EQ(counter->persistentData.lastDayDate, c.now) << c.what;
    }
}

TEST_F(PlayDaysTest, ANewDaysCountReachesTheStoredRecordAtTheNextCapture) {
    counter->RecreateDefaultStateCloud();
    EXPECT_EQ(counter->persistentData.lastDayDate, Utc(2026, 3, 1, 12, 0));
    e.clock().setUtcSeconds(Utc(2026, 3, 2, 8, 0));
    std::string first;
    // The capture writes the record first and counts the new day afterwards. This one still holds
    // day 0 with the date of 1 March; the next holds day 1 with 2 March, 8:00.
    counter->CaptureCloudState(first);
    EXPECT_EQ(first, "{\"playDays\":0,\"lastDayDate\":" + std::to_string(Utc(2026, 3, 1, 12, 0)) +
                         ",\"playSession\":0,\"taskCount\":0,\"mergeCount\":0}");
    std::string second;
    counter->CaptureCloudState(second);
    EXPECT_NE(second.find("\"playDays\":1,\"lastDayDate\":" + std::to_string(Utc(2026, 3, 2, 8, 0))),
              std::string::npos)
        << second;
}

TEST_F(PlayDaysTest, RecreateCountsASessionForEveryReadOrUnreadableRecordButNotForNone) {
    // No record and a blank one both mean a new player: the session count stays 0 and the last
    // date comes from the clock.
    counter->RecreateCloudState(std::nullopt);
    EXPECT_EQ(counter->GetCurrentSession(), 0);
    counter->RecreateCloudState(" \n");
    EXPECT_EQ(counter->GetCurrentSession(), 0);
    EXPECT_EQ(counter->persistentData.lastDayDate, Utc(2026, 3, 1, 12, 0));

    // The session goes from 6 to 7 and the rest is taken over as stored. The old date stays too,
    // since reading a record does not apply the day rule.
    counter->RecreateCloudState(
        R"({"playDays":4,"lastDayDate":1700000000,"playSession":6,"taskCount":9,"mergeCount":31})");
    EXPECT_EQ(counter->GetCurrentPlayDays(), 4);
    EXPECT_EQ(counter->GetCurrentSession(), 7);
    EXPECT_EQ(counter->GetTaskCount(), 9);
    EXPECT_EQ(counter->GetMergeCount(), 31);
    EXPECT_EQ(counter->persistentData.lastDayDate, 1'700'000'000);

    // The values read before do not survive a broken record. The counters restart from zero, and
    // the session counted for this launch makes 1.
    counter->RecreateCloudState("{\"playDays\":");  // cut short
    EXPECT_EQ(counter->GetCurrentPlayDays(), 0);
    EXPECT_EQ(counter->GetCurrentSession(), 1);
    EXPECT_EQ(counter->GetMergeCount(), 0);
}

TEST_F(PlayDaysTest, EveryMergeAndOrderCountsOnceWithoutASaveAndTheListenerLeavesWithTheComponent) {
    const GridSlotData cell;
    board->onItemsMerged.Invoke(cell, cell, false, false);
    // The two flags differ from the first call's and make no difference to the count.
    board->onItemsMerged.Invoke(cell, cell, true, true);
    // The argument is not an amount: one call adds one order.
    counter->IncrementTasks(3);
    EXPECT_EQ(counter->GetMergeCount(), 2);
    EXPECT_EQ(counter->GetTaskCount(), 1);
    EXPECT_EQ(Universal("merge_count"), 2);
    EXPECT_EQ(Universal("task_count"), 1);

    // The component goes in the next frame. A listener left on the board would be called for a
    // counter that no longer exists.
    engine::Object::Destroy(counter->gameObject());
    e.RunFrame(kDt);
    EXPECT_EQ(board->onItemsMerged.count(), 0u);
}

TEST_F(PlayDaysTest, TheCountersRideOnBothChannelsAndReadZeroOnceTheComponentIsGone) {
    // The stored session count of 2 is read back as 3, because reading the record counts the
    // launch.
    counter->RecreateCloudState(R"({"playDays":4,"playSession":2,"taskCount":5,"mergeCount":6})");
    EXPECT_EQ(Universal("play_days"), 4);
    EXPECT_EQ(Universal("play_session_count"), 3);
    EXPECT_EQ(Universal("task_count"), 5);
    EXPECT_EQ(Universal("merge_count"), 6);
    const auto trees = AnalyticsController::UniversalParameterNames();
    EXPECT_NE(std::find(trees.begin(), trees.end(), "play_days"), trees.end());

    // A second component does not take the place of the first.
    auto* second = engine::GameObject::Create("Second")->AddComponent<PlayDaysController>();
    e.RunFrame(kDt);
    EXPECT_EQ(PlayDaysController::me.get(), counter);
    engine::Object::Destroy(counter->gameObject());
    e.RunFrame(kDt);
    // The second component is still alive but is not promoted: `me` stays empty until another one
    // is created. The parameters remain registered and read 0, not the -1 that `Universal` gives
    // for a missing key.
    EXPECT_EQ(PlayDaysController::me.get(), nullptr);
    EXPECT_EQ(Universal("play_days"), 0);
    EXPECT_EQ(Universal("merge_count"), 0);
    // The next one created takes it.
    auto* third = engine::GameObject::Create("Third")->AddComponent<PlayDaysController>();
    third->persistentData.playDays = 8;
    EXPECT_EQ(PlayDaysController::me.get(), third);
    EXPECT_EQ(Universal("play_days"), 8);
    (void)second;
}

}  // namespace
