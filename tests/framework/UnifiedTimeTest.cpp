/*
 * Checks the time facade before and after a provider is registered, and the day arithmetic that
 * needs no provider. Static calls on the controller and calls through the component reach the same
 * state, so the tests mix them freely. Callbacks requested before registration wait in one queue
 * that Initialize empties; afterwards they are answered during the call itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "FakeTimeProvider.h"
#include "engine/core/Engine.h"
#include "framework/time/UnifiedTime.h"
#include "framework/time/UnifiedTimeController.h"

using namespace engine;
using namespace tolvanne;
using frameworktest::FakeTimeProvider;

namespace {

// The three time sources get different values, so a mixed-up source shows: the device clock reads
// 1700000000, the provider's current time is 25 s ahead, and its server stamp is 1000 s behind.
// Registration is left to each test, because the state before it is tested too.
class UnifiedTimeTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so the engine must stay first: the game
    // objects below are created while it exists.
    Engine e;
    FakeTimeProvider* provider = GameObject::Create("Login")->AddComponent<FakeTimeProvider>();
    UnifiedTime* time = GameObject::Create("Time")->AddComponent<UnifiedTime>();
    void SetUp() override {
        e.clock().setUtcSeconds(1'700'000'000);
        provider->offset = 25;
        provider->serverTimestamp = 1'699'999'000;
    }
};

TEST_F(UnifiedTimeTest, WaitingCallersAreAnsweredOnceAtRegistration) {
    EXPECT_EQ(UnifiedTimeController::GetCurrentTimestamp(), 0);
    EXPECT_EQ(UnifiedTimeController::GetServerTimestamp(), 0);
    // Without a provider there is nothing to listen to, so the returned token tests as false.
    EXPECT_FALSE(UnifiedTimeController::AddOnServerTimeAcquiredListener([](std::int64_t) {}));
    UnifiedTimeController::UpdateServerTime();

    std::vector<std::pair<int, std::int64_t>> calls;
    UnifiedTimeController::GetCurrentTimestampAsync([&](std::int64_t t) { calls.emplace_back(1, t); });
    time->GetServerTimeAsync([&](std::int64_t t) { calls.emplace_back(2, t); });
    time->GetCurrentTimestampAsync([&](std::int64_t t) { calls.emplace_back(3, t); });
    // A null callback must neither break the later answering round nor add a call to it.
    UnifiedTimeController::GetCurrentTimestampAsync(nullptr);
    EXPECT_TRUE(calls.empty());

    UnifiedTimeController::Initialize(provider);
    // Queued server-time callers get the current time too, like every queued caller.
    const std::int64_t now = 1'700'000'025;
    EXPECT_EQ(calls, (std::vector<std::pair<int, std::int64_t>>{{1, now}, {2, now}, {3, now}}));
    // Registering again must not replay callbacks that were already answered.
    UnifiedTimeController::Initialize(provider);
    EXPECT_EQ(calls.size(), 3u);
    // The UpdateServerTime call made before registration is dropped, not passed on later.
    EXPECT_EQ(provider->updateRequests, 0);
}

TEST_F(UnifiedTimeTest, RegisteredProviderAnswersAtOnceAndForwards) {
    UnifiedTimeController::Initialize(provider);
    EXPECT_EQ(time->GetCurrentTimestamp(), 1'700'000'025);
    EXPECT_EQ(UnifiedTimeController::GetServerTimestamp(), 1'699'999'000);
    EXPECT_EQ(UnifiedTimeController::GetSystemTimestamp(), 1'700'000'000);
    std::int64_t got = 0;
    time->GetServerTimeAsync([&](std::int64_t t) { got = t; });
    EXPECT_EQ(got, 1'699'999'000);
    UnifiedTimeController::GetCurrentTimestampAsync([&](std::int64_t t) { got = t; });
    EXPECT_EQ(got, 1'700'000'025);

    std::vector<std::int64_t> heard;
    auto token = time->AddOnServerTimeAcquiredListener([&](std::int64_t t) { heard.push_back(t); });
    // Fires the provider's own event: a listener added through the component hears 5, and after
    // removal by its token no longer hears 6.
    provider->onServerTimeAcquired.Invoke(5);
    time->RemoveOnServerTimeAcquiredListener(token);
    provider->onServerTimeAcquired.Invoke(6);
    EXPECT_EQ(heard, std::vector<std::int64_t>{5});
    time->UpdateServerTime();
    EXPECT_EQ(provider->updateRequests, 1);

    e.clock().advance(10);
    // Current time follows the device clock plus the offset: 1700000000 + 10 + 25.
    EXPECT_EQ(UnifiedTimeController::GetCurrentTimestamp(), 1'700'000'035);

    // A destroyed provider is not read again.
    Object::DestroyImmediate(provider->gameObject());
    EXPECT_EQ(UnifiedTimeController::GetCurrentTimestamp(), 0);
}

TEST(UnifiedTimeDays, UnixSecondsToUtcDateTime) {
    const DateTime t = UnifiedTimeController::UnixTimeSecondsToDateTime(1'700'000'000);
    EXPECT_EQ(t.kind(), DateTimeKind::Utc);
    // 1700000000 s is 19675 whole days plus 80000 s, which is 22:13:20.
    EXPECT_EQ(t, DateTime(2023, 11, 14, 22, 13, 20, DateTimeKind::Utc));
    EXPECT_EQ(UnifiedTimeController::UnixTimeSecondsToDateTime(0), DateTime::UnixEpoch());
}

TEST(UnifiedTimeDays, CalendarDaysInUtc) {
    struct Case {
        std::int64_t one, two;
        int days;
    };
    // Days are counted by UTC midnights crossed, not by 24-hour spans, and without sign. One
    // second across midnight gives 1, while 86399 s within a date give 0. Times before 1970 need
    // rounding down: -1 belongs to day -1, where truncating division would put it on day 0.
    const Case cases[] = {
        {86399, 86399, 0},
        {86399, 86400, 1},
        {86400, 86399, 1},
        {0, 86399, 0},
        {3600, 3600 + 23 * 3600 - 1, 0},  // 23 hours on one date
        {1'700'000'000, 1'700'000'000 + 30 * 86400, 30},
        {-1, 0, 1},  // 1969-12-31 23:59:59 and the epoch
        {-86400, -1, 0},
    };
    Engine e;
    // UTC midnight falls in the middle of a local day there, so 86399 and 86400 share a local date
    // and a count by local dates would give 0 instead of 1.
    e.clock().setTimeZone("Pacific/Kiritimati");  // zones play no part
    auto* t = GameObject::Create("T")->AddComponent<UnifiedTime>();
    for (const auto& c : cases) {
        EXPECT_EQ(UnifiedTimeController::GetDaysDiff(c.one, c.two), c.days) << c.one << " " << c.two;
        // The same count from the calendar dates.
        const auto d1 = UnifiedTimeController::UnixTimeSecondsToDateTime(c.one).date();
        const auto d2 = UnifiedTimeController::UnixTimeSecondsToDateTime(c.two).date();
        // Both values are midnights, so the tick difference is a whole number of days and the
        // division loses nothing.
        EXPECT_EQ(std::llabs((d1 - d2).ticks()) / TimeSpan::kTicksPerDay, c.days);
        // Swapped arguments must give the same count.
        EXPECT_EQ(t->GetDaysDiff(c.two, c.one), c.days);
    }
}

}  // namespace
