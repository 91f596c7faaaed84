// Local notifications: the reminder's fire time and repetition, its events and record; the energy
// notice's wait and threshold; the controller's answer to each device status; the config's
// fallbacks. Against the device stand-in in a temporary data folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/economy/EconomyController.h"
#include "board/economy/EconomyProxy.h"
#include "board/economy/EnergyPushNotification.h"
#include "board/model/GameplayInternalSettings.h"
#include "engine/TempFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/notifications/NotificationCenter.h"
#include "engine/platform/Application.h"
#include "framework/FakeTimeProvider.h"
#include "framework/presentation/notifications/DailyPushNotification.h"
#include "framework/presentation/notifications/LocalNotificationsConfig.h"
#include "framework/presentation/notifications/PushNotificationsController.h"
#include "framework/presentation/notifications/PushNotificationsProxy.h"
#include "framework/time/UnifiedTimeController.h"

using namespace tolvanne;
using engine::NotificationCenter;
using engine::NotificationStatus;

namespace {

// Gives Unix seconds for a UTC date, so expected times don't depend on the time zone of the
// machine.
std::int64_t Utc(int y, int mo, int d, int h, int mi = 0) {
    return engine::DateTime(y, mo, d, h, mi, 0, engine::DateTimeKind::Utc).ToUnixTimeSeconds();
}

constexpr std::int32_t kDailyId = 1'400'000'001;
constexpr std::int32_t kEnergyId = 1'400'000'002;

class LocalNotificationsTest : public ::testing::Test {
protected:
    LocalNotificationsTest() {
        engine::Debug::SetEchoToStderr(false);
        saved_ = engine::Application::settings().persistentDataPath;
        engine::Application::settings().persistentDataPath = folder.path();
        NotificationCenter::Reset();
        EconomyController::ResetStaticState();
        // 10 May 2026, 18:00 UTC is the "now" of every fixture test until it moves the clock
        // itself.
        e.clock().setUtcSeconds(Utc(2026, 5, 10, 18));
        time = engine::GameObject::Create("Time")->AddComponent<frameworktest::FakeTimeProvider>();
        UnifiedTimeController::Initialize(time);
        config = e.CreateAsset<LocalNotificationsConfig>("Config");
        // A notification's SpotID is its index in this list. The threshold's unit depends on the
        // spot: 86400 is the reminder's period in seconds, 50 is an amount of energy.
        config->configData.localNotificationSettings = {{"daily", true, 86400}, {"energy", true, 50}};
        settings = e.CreateAsset<GameplayInternalSettings>("Settings");
        // Seconds needed to regain one unit of energy; the energy notice's wait is a multiple of
        // it.
        settings->timeToRegenerateBoardCurrency = 120;

        auto* go = engine::GameObject::Create("PushNotificationsController");
        controller = go->AddComponent<PushNotificationsController>();
        proxy = go->AddComponent<PushNotificationsProxy>();
        daily = engine::GameObject::Create("Daily")->AddComponent<DailyPushNotification>();
        Fill(*daily, 0, kDailyId);
        energy = engine::GameObject::Create("Energy")->AddComponent<EnergyPushNotification>();
        Fill(*energy, 1, kEnergyId);
        energy->economyProxy = energy->gameObject()->AddComponent<EconomyProxy>();
        energy->settings = settings;
        // The first frame comes after every reference is filled in, so no component runs half
        // wired.
        e.RunFrame(kDt);
    }
    // The device entries and the currencies are static and would carry over into the next test.
    // The data path goes back before the temporary folder is removed.
    ~LocalNotificationsTest() override {
        NotificationCenter::Reset();
        EconomyController::ResetStaticState();
        engine::Application::settings().persistentDataPath = saved_;
    }
    void Fill(BasePushNotification& n, std::int32_t spot, std::int32_t id) {
        n.SpotID = spot;
        // Not to be mixed up with SpotID: this id is the key under which the device keeps the
        // notification, and scheduling again with it replaces the earlier one.
        n.id = id;
        n.config = config;
        n.notificationsProxy = proxy;
        n.localizationProxy = n.gameObject()->AddComponent<LocalizationProxy>();
    }
    // Returns a copy, so an entry read before a later change still shows the earlier state.
    static std::optional<NotificationCenter::Entry> Device(std::int32_t id) {
        for (const auto& entry : NotificationCenter::Entries())
            if (entry.id == id) return entry;
        return std::nullopt;
    }
    static std::int64_t Fire(std::int32_t id) {
        const auto entry = Device(id);
        // A missing entry gives -1, which no test expects, so the comparison fails with a readable
        // value instead of reading an empty optional.
        return entry ? entry->notification.fireTime.ToUnixTimeSeconds() : -1;
    }
    static NotificationStatus Status(std::int32_t id) {
        return NotificationCenter::CheckScheduledNotificationStatus(id);
    }
    // Tests follow this with Pause, which has the notifications worked out anew from the new
    // amount.
    void SetEnergy(std::int64_t amount) {
        EconomyController::SetCurrency(CurrencyType::Energy, amount, "test", false, false);
    }
    // Goes into the pause and straight back without a frame, so whatever a test sees afterwards
    // was done inside these calls.
    void Pause() {
        e.SetApplicationPaused(true);
        e.SetApplicationPaused(false);
    }

    static constexpr double kDt = 1.0 / 60;
    enginetest::TempFolder folder;
    std::string saved_;
    engine::Engine e;
    frameworktest::FakeTimeProvider* time = nullptr;
    LocalNotificationsConfig* config = nullptr;
    GameplayInternalSettings* settings = nullptr;
    PushNotificationsController* controller = nullptr;
    PushNotificationsProxy* proxy = nullptr;
    DailyPushNotification* daily = nullptr;
    EnergyPushNotification* energy = nullptr;
};

// The result is the anchor plus a whole number of thresholds, at least one, and strictly after
// now. A zero threshold is a case of its own, since there is no period to count in.
TEST(DailyReminderFireTime, TheFirstAnchorMultipleAfterNow) {
    struct Case {
        const char* what;
        std::int64_t now, anchor, threshold, fire;
    };
    const std::int64_t day = 86400;
    // The hourly row: from 9:05 to 18:20 is 33300 s, which holds 9 full hours, so the tenth is
    // taken and gives 19:05. At exactly twice the threshold the third multiple is due, as the
    // second isn't after now. With the clock an hour behind the anchor the result is still one
    // full day past the anchor, not the anchor itself.
    const Case cases[] = {
        {"anchor 10:00 yesterday, paused 18:00", Utc(2026, 5, 10, 18), Utc(2026, 5, 9, 10), day,
         Utc(2026, 5, 11, 10)},
        {"paused at twice the threshold", Utc(2026, 5, 10, 10), Utc(2026, 5, 8, 10), day,
         Utc(2026, 5, 11, 10)},
        {"paused at the anchor", Utc(2026, 5, 10, 10), Utc(2026, 5, 10, 10), day, Utc(2026, 5, 11, 10)},
        {"threshold 0: the anchor itself", Utc(2026, 5, 10, 18), Utc(2026, 5, 9, 10), 0, Utc(2026, 5, 9, 10)},
        {"hourly", Utc(2026, 5, 10, 18, 20), Utc(2026, 5, 10, 9, 5), 3600, Utc(2026, 5, 10, 19, 5)},
        {"a clock behind the anchor", Utc(2026, 5, 10, 9, 0), Utc(2026, 5, 10, 10), day,
         Utc(2026, 5, 11, 10)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DailyPushNotification::FireTimeFor(c.now, c.anchor, c.threshold), c.fire) << c.what;
}

TEST_F(LocalNotificationsTest, APauseSchedulesTheRepeatingReminderOnItsChannelWithItsText) {
    // Recreating the state schedules at once, without a pause. From 9 May 10:00 to now are 32
    // hours, one full day, so the second multiple is due: 11 May 10:00.
    daily->RecreateCloudState(R"({"timestamp":)" + std::to_string(Utc(2026, 5, 9, 10)) + "}");
    const auto entry = Device(kDailyId);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->status, NotificationStatus::Scheduled);
    EXPECT_EQ(entry->channel, "default_channel");
    EXPECT_EQ(entry->notification.fireTime.ToUnixTimeSeconds(), Utc(2026, 5, 11, 10));
    // The device repeats by this interval, so the reminder goes on even if the app isn't opened
    // again; it equals the threshold, converted to ticks.
    EXPECT_EQ(entry->notification.repeatInterval.ticks(), 86400 * engine::TimeSpan::kTicksPerSecond);
    EXPECT_EQ(entry->notification.title, "");
    EXPECT_EQ(entry->notification.smallIcon, "icon_0");
    EXPECT_EQ(entry->notification.largeIcon, "icon_1");
    EXPECT_FALSE(entry->notification.showTimestamp);
    std::string text;
    // The expected text comes from the same lookup the reminder uses, so the test doesn't depend
    // on the wording of the translation.
    LocalizationController::TryGetTranslation(DailyPushNotification::kTextTerm, text);
    EXPECT_EQ(entry->notification.text, text);
    EXPECT_TRUE(daily->notification.Repeats);

    std::vector<std::string> channels;
    // Each channel becomes one line of id, name, description and importance, so a single
    // comparison covers the fields and the order of registration.
    for (const auto& c : NotificationCenter::Channels())
        channels.push_back(c.id + "|" + c.name + "|" + c.description + "|" +
                           std::to_string(static_cast<int>(c.importance)));
    EXPECT_EQ(channels,
              (std::vector<std::string>{
                  "default_channel|default_channel|Default channel used for notifications|3",
                  "energy_notifications_channel|energy_notifications|Channel used for energy restored "
                  "notifications|3"}));

    // A day later the pause updates the same id to the next moment.
    e.clock().setUtcSeconds(Utc(2026, 5, 11, 12));
    Pause();
    // 50 hours after the anchor, two full days have passed, so the third multiple is due.
    EXPECT_EQ(Fire(kDailyId), Utc(2026, 5, 12, 10));
    std::string record;
    daily->CaptureCloudState(record);
    // Scheduling again leaves the anchor alone. If each pause moved it, the reminder would drift
    // away from its hour.
    EXPECT_EQ(record, "{\"timestamp\":" + std::to_string(Utc(2026, 5, 9, 10)) + "}");
}

TEST_F(LocalNotificationsTest, AShownReminderIsReplacedInTheSameCallSoTheRepetitionGoesOn) {
    daily->RecreateCloudState(R"({"timestamp":)" + std::to_string(Utc(2026, 5, 10, 17)) + "}");
    // The anchor puts the first reminder at 11 May 17:00, exactly the moment delivered here. With
    // false the device shows it without the app receiving it, so the anchor stays put.
    NotificationCenter::DeliverDue(Utc(2026, 5, 11, 17), false);
    ASSERT_EQ(Status(kDailyId), NotificationStatus::Delivered);
    e.clock().setUtcSeconds(Utc(2026, 5, 11, 20));
    Pause();
    EXPECT_EQ(Status(kDailyId), NotificationStatus::Scheduled);
    // At 20:00, 27 hours after the anchor, the next multiple is the second: 12 May 17:00.
    EXPECT_EQ(Fire(kDailyId), Utc(2026, 5, 12, 17));
    // No deliveries counted: this is a new entry, not the shown one under a changed status.
    EXPECT_EQ(Device(kDailyId)->deliveries, 0);
}

TEST_F(LocalNotificationsTest, AReceivedReminderRestartsItsScheduleFromNowAndOthersAreIgnored) {
    daily->RecreateCloudState(R"({"timestamp":)" + std::to_string(Utc(2026, 5, 9, 10)) + "}");
    // The event goes to all listeners with the id of the notification, so the reminder has to
    // ignore the energy notice's id.
    PushNotificationsController::OnNotificationReceived.Invoke(kEnergyId);
    EXPECT_EQ(daily->persistentData.timestamp, Utc(2026, 5, 9, 10));
    // Moved before the delivery, because the handler reads the current time while the event is
    // being raised.
    e.clock().setUtcSeconds(Utc(2026, 5, 11, 10, 30));
    NotificationCenter::DeliverDue(Utc(2026, 5, 11, 10, 30), true);  // the device raises it
    // The reminder was due at 10:00 but received at 10:30. The moment of receipt becomes the
    // anchor, and the next one follows a full day after it.
    EXPECT_EQ(daily->persistentData.timestamp, Utc(2026, 5, 11, 10, 30));
    EXPECT_EQ(Status(kDailyId), NotificationStatus::Scheduled);
    EXPECT_EQ(Fire(kDailyId), Utc(2026, 5, 12, 10, 30));
}

TEST_F(LocalNotificationsTest, RecreateAnchorsAtNowWithoutARecordAndADisabledSpotCancels) {
    daily->RecreateCloudState(std::string_view());
    EXPECT_EQ(daily->persistentData.timestamp, Utc(2026, 5, 10, 18));
    // Counted from now, the first reminder comes one whole threshold later and never at the moment
    // of loading.
    EXPECT_EQ(Fire(kDailyId), Utc(2026, 5, 11, 18));
    daily->RecreateCloudState("{\"timestamp\":\"x");  // unreadable: from now, with a warning
    EXPECT_EQ(daily->persistentData.timestamp, Utc(2026, 5, 10, 18));

    // Changed in the config alone; the reminder picks up the switch at the next pause.
    config->configData.localNotificationSettings[0].enabled = false;
    Pause();  // scheduled: cancelled
    EXPECT_EQ(Status(kDailyId), NotificationStatus::Unknown);
    config->configData.localNotificationSettings[0].enabled = true;
    Pause();
    // The pause above scheduled it for 11 May 18:00, so by this moment it is due and gets shown.
    NotificationCenter::DeliverDue(Utc(2026, 5, 12, 0), false);
    config->configData.localNotificationSettings[0].enabled = false;
    Pause();  // shown: removed
    EXPECT_EQ(Status(kDailyId), NotificationStatus::Unknown);
}

TEST_F(LocalNotificationsTest, TheEnergyNoticeWaitsForTheCapBelowTheThresholdAndIsCancelledAtOrAbove) {
    // 40 is below the threshold of 50, so a notice is due. The threshold decides only whether one
    // is sent; the wait runs to the cap of 100, so 60 units at 120 s each give 7200 s, not the
    // 1200 s it would take to reach 50.
    SetEnergy(40);
    Pause();
    const auto entry = Device(kEnergyId);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->channel, "energy_notifications_channel");
    EXPECT_EQ(entry->notification.fireTime.ToUnixTimeSeconds(), Utc(2026, 5, 10, 18) + 7200);  // 60 x 120 s
    // The notice fires once, unlike the reminder: the energy fills up a single time.
    EXPECT_EQ(entry->notification.repeatInterval.ticks(), 0);
    EXPECT_FALSE(energy->notification.Repeats);

    // At the threshold and above no notice is due: the earlier one would fire at a stale time.
    for (std::int64_t amount : {50, 60}) {
        // Each round starts from a scheduled notice, so the Unknown at its end comes from a cancel
        // and not from there never having been one. The value 50 shows that the threshold itself
        // counts as enough.
        SetEnergy(40);
        Pause();
        ASSERT_EQ(Status(kEnergyId), NotificationStatus::Scheduled);
        SetEnergy(amount);
        Pause();
        EXPECT_EQ(Status(kEnergyId), NotificationStatus::Unknown) << amount;
    }
    // A notice already in the tray stays there.
    SetEnergy(10);
    // 90 missing units take 10800 s, so the notice is due at 21:00 and has been shown by the
    // midnight used below.
    Pause();
    NotificationCenter::DeliverDue(Utc(2026, 5, 11, 0), false);
    // 90 is above the threshold, yet only a scheduled notice is cancelled for that reason; the one
    // already shown is still there after the pause.
    SetEnergy(90);
    Pause();
    EXPECT_EQ(Status(kEnergyId), NotificationStatus::Delivered);

    // Switching the spot off is stronger than having enough energy: it removes a shown notice as
    // well. The low amount below would otherwise call for a new one.
    config->configData.localNotificationSettings[1].enabled = false;
    SetEnergy(10);
    Pause();  // disabled: the shown one goes too, nothing new
    EXPECT_EQ(Status(kEnergyId), NotificationStatus::Unknown);
}

TEST_F(LocalNotificationsTest, TheControllerAnswersEachDeviceStatus) {
    PushNotification n;
    n.Text = "x";
    n.FireTime = engine::DateTime::FromUnixTimeSeconds(Utc(2026, 5, 11, 0));
    const NotificationChannel channel{"default_channel", "default_channel", "d",
                                      engine::NotificationImportance::Default};
    // Unknown: sent. Scheduled: updated. Delivered: replaced by a scheduled one. Unavailable: nothing.
    proxy->ScheduleNotification(5, channel, n);
    EXPECT_EQ(Status(5), NotificationStatus::Scheduled);
    n.Text = "y";
    proxy->ScheduleNotification(5, channel, n);
    // The id stays the same and the new text is in place, so the entry was updated and not
    // doubled.
    EXPECT_EQ(Device(5)->notification.text, "y");
    NotificationCenter::DeliverDue(Utc(2026, 5, 11, 0), false);
    proxy->ScheduleNotification(5, channel, n);
    EXPECT_EQ(Status(5), NotificationStatus::Scheduled);
    NotificationCenter::SetUnavailable(true);
    proxy->ScheduleNotification(6, channel, n);
    // Both calls are dropped while the device is unavailable and aren't made up for later: 6 never
    // appears, and 5 keeps its schedule.
    proxy->CancelNotification(5);
    // Restored before the checks, so that they read the entries' own statuses.
    NotificationCenter::SetUnavailable(false);
    EXPECT_EQ(Status(6), NotificationStatus::Unknown);
    EXPECT_EQ(Status(5), NotificationStatus::Scheduled);

    // Cancel: a scheduled one and a shown one; the scheduled-only cancel leaves a shown one.
    proxy->CancelNotification(5);
    EXPECT_EQ(Status(5), NotificationStatus::Unknown);
    proxy->ScheduleNotification(5, channel, n);
    NotificationCenter::DeliverDue(Utc(2026, 5, 11, 0), false);
    // Touches only what is still waiting, so the shown notification survives it; the full cancel
    // that follows removes it.
    proxy->CancelScheduledNotification(5);
    EXPECT_EQ(Status(5), NotificationStatus::Delivered);
    proxy->CancelNotification(5);
    EXPECT_EQ(Status(5), NotificationStatus::Unknown);
    proxy->CancelNotification(77);  // no record: nothing
}

TEST_F(LocalNotificationsTest, ALaterControllerTakesOverAndADeliveryIsReceivedOnce) {
    std::vector<std::int32_t> received;
    PushNotificationsController::OnNotificationReceived.Add(
        [&received](std::int32_t id) { received.push_back(id); });
    // The second controller becomes the static instance, and the first one's object is gone after
    // the frames below.
    auto* second = engine::GameObject::Create("Second")->AddComponent<PushNotificationsController>();
    e.RunFrame(kDt);
    e.RunFrame(kDt);
    EXPECT_EQ(PushNotificationsController::instance.get(), second);
    EXPECT_EQ(engine::GameObject::Find("PushNotificationsController"), nullptr);
    NotificationCenter::RegisterNotificationChannel({"c", "c", "c", engine::NotificationImportance::Low});
    PushNotification n;
    n.FireTime = engine::DateTime::FromUnixTimeSeconds(Utc(2026, 5, 10, 18));
    // A static call, served by the instance now in force. The channel was registered just above,
    // before anything is sent on it.
    PushNotificationsController::ScheduleNotification(9, {"c", "c", "c", engine::NotificationImportance::Low},
                                                      n);
    NotificationCenter::DeliverDue(Utc(2026, 5, 10, 18), true);
    // One entry, although two controllers have existed: the first no longer passes on the device's
    // event, or the id would appear twice.
    EXPECT_EQ(received, (std::vector<std::int32_t>{9}));
    // The event is static and the callback refers to a local list, so it has to go before the list
    // does.
    PushNotificationsController::OnNotificationReceived.RemoveAll();
}

TEST(LocalNotificationsConfigTest, ASpotOutsideTheListTakesTheAssetDefaultsAndTheContentFileSetsThem) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine e;
    auto* config = e.CreateAsset<LocalNotificationsConfig>("Config");
    config->configData.localNotificationSettings = {{"daily", true, 86400}};
    // Both defaults differ from the entry in the list, so each answer shows where it came from.
    config->localNotificationEnabled_Def = false;
    config->localNotificationThreshold_Def = 7;
    EXPECT_TRUE(config->GetLocalNotificationSpotEnabled(0));
    EXPECT_EQ(config->GetLocalNotificationsThreshold(0), 86400);
    // Below zero, one past the last entry and far beyond: the index is checked at both ends, so a
    // wrong SpotID gives the defaults.
    for (std::int32_t outside : {-1, 1, 99}) {
        EXPECT_FALSE(config->GetLocalNotificationSpotEnabled(outside)) << outside;
        EXPECT_EQ(config->GetLocalNotificationsThreshold(outside), 7) << outside;
    }
    // The record in force: the fallback once a blank remote value switched to it.
    config->configDataDefault.localNotificationSettings = {{"daily", false, 600}};
    // A blank value counts as a failed read, and the call also switches to the default record.
    // That is why the answers for spot 0 change from true and 86400 to false and 600.
    EXPECT_FALSE(config->Deserialize(" "));
    EXPECT_FALSE(config->GetLocalNotificationSpotEnabled(0));
    EXPECT_EQ(config->GetLocalNotificationsThreshold(0), 600);

    auto* shipped = e.CreateAsset<LocalNotificationsConfig>("Shipped");
    // Later checks depend on the loaded content, so a failed load stops the test here.
    ASSERT_TRUE(shipped->LoadEditorState(LocalNotificationsConfig::kAssetName));
    EXPECT_EQ(shipped->configID, "LocalNotificationsConfig");
    EXPECT_EQ(shipped->ConfigData().localNotificationSettings.size(), 2u);
    EXPECT_TRUE(shipped->GetLocalNotificationSpotEnabled(0));
    EXPECT_TRUE(shipped->GetLocalNotificationSpotEnabled(1));
    // The shipped list has two entries, so spot 2 lies outside it and gets the defaults from the
    // content file: off, with threshold 0.
    EXPECT_FALSE(shipped->GetLocalNotificationSpotEnabled(2));
    EXPECT_EQ(shipped->GetLocalNotificationsThreshold(2), 0);
}

}  // namespace
