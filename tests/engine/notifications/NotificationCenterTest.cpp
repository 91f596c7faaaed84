// The device's local notifications: statuses through send, update, delivery and both cancels;
// foreground and background deliveries; a repeating one re-arming; the file that outlives the
// process; an unreadable file; the system made unavailable. And store addresses opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "engine/notifications/NotificationCenter.h"
#include "engine/platform/Application.h"
#include "engine/storepage/StorePage.h"

using engine::DateTime;
using engine::DeviceNotification;
using engine::NotificationCenter;
using engine::NotificationStatus;
using engine::TimeSpan;

namespace {

// A fixed instant that fire times are counted from. The tests hand the time in, through DeliverDue
// or the engine's clock, so results don't hang on the day they run.
constexpr std::int64_t kNow = 1'800'000'000;

// NotificationCenter is static, so its state would leak from one test to the next. The fixture
// gives each test its own data folder, a fresh center, the one channel "c" and a list of the ids
// the callback received.
class NotificationCenterTest : public ::testing::Test {
protected:
    // The path is set before Reset because the center then reads its file from that folder; the
    // other way round it would read the previous folder's. The channel is registered after Reset,
    // since sends to an unknown channel leave no entry.
    NotificationCenterTest() {
        engine::Debug::SetEchoToStderr(false);
        saved_ = engine::Application::settings().persistentDataPath;
        engine::Application::settings().persistentDataPath = folder.path();
        NotificationCenter::Reset();
        NotificationCenter::RegisterNotificationChannel(
            {"c", "channel", "about", engine::NotificationImportance::High});
        // The handler holds its own share of the list, so the list lives as long as the handler
        // does, whatever happens to the fixture.
        received = std::make_shared<std::vector<std::int32_t>>();
        NotificationCenter::OnNotificationReceived().Add(
            [r = received](const engine::NotificationIntent& i) { r->push_back(i.id); });
    }
    // Reset runs while the path still points at the temporary folder, and that folder, being a
    // member, is destroyed only after this body.
    ~NotificationCenterTest() override {
        NotificationCenter::Reset();
        engine::Application::settings().persistentDataPath = saved_;
    }
    static DeviceNotification At(std::int64_t fire, std::int64_t repeatSeconds = 0, std::string text = "t") {
        DeviceNotification n;
        n.text = std::move(text);
        n.smallIcon = "icon_0";
        n.largeIcon = "icon_1";
        n.fireTime = DateTime::FromUnixTimeSeconds(fire);
        n.repeatInterval = TimeSpan::FromTicks(repeatSeconds * TimeSpan::kTicksPerSecond);
        return n;
    }
    static NotificationStatus Status(std::int32_t id) {
        return NotificationCenter::CheckScheduledNotificationStatus(id);
    }
    // The size check doesn't stop the test, so an empty list is answered with a default entry
    // instead of a call to front() on it, which would be undefined.
    static NotificationCenter::Entry Only() {
        const auto entries = NotificationCenter::Entries();
        EXPECT_EQ(entries.size(), 1u);
        return entries.empty() ? NotificationCenter::Entry{} : entries.front();
    }

    enginetest::TempFolder folder;
    std::string saved_;
    std::shared_ptr<std::vector<std::int32_t>> received;
};

TEST_F(NotificationCenterTest, StatusFollowsSendUpdateDeliveryAndBothCancels) {
    EXPECT_EQ(Status(7), NotificationStatus::Unknown);
    NotificationCenter::UpdateScheduledNotification(7, At(kNow + 10), "c");  // nothing to update
    EXPECT_EQ(Status(7), NotificationStatus::Unknown);
    NotificationCenter::SendNotificationWithExplicitID(At(kNow + 10), "c", 7);
    EXPECT_EQ(Status(7), NotificationStatus::Scheduled);
    // The update moves the fire time from +10 to +20 as well as changing the text. The delivery at
    // +19 below proves it: with the old time it would have shown the notification.
    NotificationCenter::UpdateScheduledNotification(7, At(kNow + 20, 0, "u"), "c");
    EXPECT_EQ(Only().notification.text, "u");
    NotificationCenter::CancelDisplayedNotification(7);  // not shown: stays
    EXPECT_EQ(Status(7), NotificationStatus::Scheduled);

    NotificationCenter::DeliverDue(kNow + 19, true);
    EXPECT_EQ(Status(7), NotificationStatus::Scheduled);
    NotificationCenter::DeliverDue(kNow + 20, true);
    EXPECT_EQ(Status(7), NotificationStatus::Delivered);
    EXPECT_EQ(*received, (std::vector<std::int32_t>{7}));
    NotificationCenter::DeliverDue(kNow + 99, true);  // a one-shot shows once
    EXPECT_EQ(Only().deliveries, 1);
    NotificationCenter::UpdateScheduledNotification(7, At(kNow + 200), "c");  // shown: no update
    EXPECT_EQ(Status(7), NotificationStatus::Delivered);
    NotificationCenter::CancelScheduledNotification(7);  // shown, not scheduled: stays
    EXPECT_EQ(Status(7), NotificationStatus::Delivered);
    NotificationCenter::CancelDisplayedNotification(7);
    EXPECT_EQ(Status(7), NotificationStatus::Unknown);

    NotificationCenter::SendNotificationWithExplicitID(At(kNow + 10), "c", 8);
    NotificationCenter::CancelScheduledNotification(8);
    EXPECT_EQ(Status(8), NotificationStatus::Unknown);
    NotificationCenter::SendNotificationWithExplicitID(At(kNow + 10), "nobody", 9);  // unknown channel
    EXPECT_EQ(Status(9), NotificationStatus::Unknown);
}

TEST_F(NotificationCenterTest, BackgroundDeliveriesShowWithoutTheCallbackAndARepeatingOneReArms) {
    NotificationCenter::SendNotificationWithExplicitID(At(kNow + 100, 3600), "c", 1);
    // The moments 100, 3700, 7300 and 10900 have all passed by 10905. They merge into one
    // delivery, and the entry re-arms for the first moment still ahead, 14500.
    NotificationCenter::DeliverDue(kNow + 100 + 3 * 3600 + 5, false);  // three intervals passed unseen
    auto entry = Only();
    EXPECT_EQ(entry.status, NotificationStatus::Delivered);
    EXPECT_EQ(entry.deliveries, 1);
    // The next time is counted from the original fire time, not from the late delivery, which
    // would give 10905 + 3600 = 14505. The five seconds of lateness don't pile up.
    EXPECT_EQ(entry.notification.fireTime.ToUnixTimeSeconds(), kNow + 100 + 4 * 3600);
    EXPECT_TRUE(received->empty());
    NotificationCenter::DeliverDue(kNow + 100 + 4 * 3600, true);  // exactly at the next moment
    entry = Only();
    EXPECT_EQ(entry.deliveries, 2);
    // A delivery right on its moment moves on to the following one, 18100; staying at 14500 would
    // make it due again at once.
    EXPECT_EQ(entry.notification.fireTime.ToUnixTimeSeconds(), kNow + 100 + 5 * 3600);
    EXPECT_EQ(*received, (std::vector<std::int32_t>{1}));
    // Removing the shown one ends the repetition.
    NotificationCenter::CancelDisplayedNotification(1);
    NotificationCenter::DeliverDue(kNow + 100 + 9 * 3600, true);
    EXPECT_TRUE(NotificationCenter::Entries().empty());
}

TEST_F(NotificationCenterTest, AttachDeliversWhatCameDueWhileAwayAndFramesDeliverInTheForeground) {
    NotificationCenter::SendNotificationWithExplicitID(At(kNow - 5), "c", 1);
    NotificationCenter::SendNotificationWithExplicitID(At(kNow + 1), "c", 2);
    engine::Engine e;
    // The clock is set before Attach, which delivers at once what is due by the engine's time: id
    // 1, five seconds overdue. Such a catch-up delivery counts as a background one, so the
    // callback stays silent.
    e.clock().setUtcSeconds(kNow);
    NotificationCenter::Attach(e);
    EXPECT_EQ(Status(1), NotificationStatus::Delivered);
    EXPECT_TRUE(received->empty());
    e.SetApplicationPaused(true);
    e.RunFrames(90);  // paused: delivered, not received
    EXPECT_EQ(Status(2), NotificationStatus::Delivered);
    EXPECT_TRUE(received->empty());
    NotificationCenter::SendNotificationWithExplicitID(At(kNow + 3), "c", 3);
    e.SetApplicationPaused(false);
    e.RunFrames(90);
    EXPECT_EQ(*received, (std::vector<std::int32_t>{3}));
    // e is a local, so the center lets go of it before it is destroyed.
    NotificationCenter::Detach();
}

TEST_F(NotificationCenterTest, NotificationsAndChannelsOutliveTheProcessAndABrokenFileStartsEmpty) {
    NotificationCenter::SendNotificationWithExplicitID(At(kNow + 50, 86400, "come back"), "c", 5);
    NotificationCenter::Reset();  // a new process reads the data folder again
    const auto channels = NotificationCenter::Channels();
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].name, "channel");
    EXPECT_EQ(channels[0].importance, engine::NotificationImportance::High);
    const auto entry = Only();
    EXPECT_EQ(entry.id, 5);
    EXPECT_EQ(entry.status, NotificationStatus::Scheduled);
    EXPECT_EQ(entry.notification.text, "come back");
    EXPECT_EQ(entry.notification.largeIcon, "icon_1");
    EXPECT_EQ(entry.notification.fireTime.ToUnixTimeSeconds(), kNow + 50);
    EXPECT_EQ(entry.notification.repeatInterval.ticks(), 86400 * TimeSpan::kTicksPerSecond);

    // One text is valid JSON with a number as the channel's id and no further fields, one isn't
    // JSON, and one has an array at the top. Each is refused whole, with a reason in LoadProblem.
    for (const char* broken : {"{\"channels\":[{\"id\":1}]}", "not json", "[]"}) {
        std::ofstream(folder / NotificationCenter::kFileName, std::ios::trunc) << broken;
        NotificationCenter::Reset();
        EXPECT_TRUE(NotificationCenter::Entries().empty()) << broken;
        EXPECT_TRUE(NotificationCenter::Channels().empty()) << broken;
        EXPECT_NE(NotificationCenter::LoadProblem(), "") << broken;
    }
    // The next change replaces the broken file.
    NotificationCenter::RegisterNotificationChannel(
        {"c", "channel", "about", engine::NotificationImportance::Low});
    // Reset drops what is in memory, so the checks below show that the registration rewrote the
    // file and that the old load problem is gone.
    NotificationCenter::Reset();
    EXPECT_EQ(NotificationCenter::Channels().size(), 1u);
    EXPECT_EQ(NotificationCenter::LoadProblem(), "");
}

TEST_F(NotificationCenterTest, AnUnavailableSystemAnswersUnavailableAndChangesNothing) {
    NotificationCenter::SendNotificationWithExplicitID(At(kNow + 10), "c", 1);
    NotificationCenter::SetUnavailable(true);
    EXPECT_EQ(Status(1), NotificationStatus::Unavailable);
    // The send, the cancel and the delivery are all dropped, not queued: once the system is back,
    // id 1 is still scheduled although +20 is past its fire time, and id 2 is unknown.
    NotificationCenter::SendNotificationWithExplicitID(At(kNow + 10), "c", 2);
    NotificationCenter::CancelScheduledNotification(1);
    NotificationCenter::DeliverDue(kNow + 20, true);
    NotificationCenter::SetUnavailable(false);
    EXPECT_EQ(Status(1), NotificationStatus::Scheduled);
    EXPECT_EQ(Status(2), NotificationStatus::Unknown);
    EXPECT_TRUE(received->empty());
}

TEST(StorePageTest, StoreAddressesGoToTheStoreHandlerAndOthersDoNot) {
    engine::Debug::SetEchoToStderr(false);
    engine::StorePage::Reset();
    std::vector<std::string> browsed;
    engine::Application::SetUrlOpener([&browsed](const std::string& url) { browsed.push_back(url); });
    for (const char* url :
         {"market://details?id=com.palvorn.tolvanne", "https://play.google.com/store/apps/details?id=x",
          "itms-apps://itunes.apple.com/app/id1", "https://example.org/market://"})
        engine::Application::OpenURL(url);
    // The opener holds a reference to the local list, so it has to go before the list does.
    engine::Application::SetUrlOpener(nullptr);
    EXPECT_EQ(engine::StorePage::Opened(),
              (std::vector<std::string>{"market://details?id=com.palvorn.tolvanne",
                                        "https://play.google.com/store/apps/details?id=x",
                                        "itms-apps://itunes.apple.com/app/id1"}));
    EXPECT_EQ(browsed, (std::vector<std::string>{"https://example.org/market://"}));
    engine::StorePage::Reset();
}

}  // namespace
