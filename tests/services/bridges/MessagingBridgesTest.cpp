// Push messaging, in-app messaging and crash reporting over the platform stand-ins: launch
// extras reported once, foreground messages, parse failures, masked values, consent for the whole
// run, campaigns, crash reports; the push node's import from the SDK's settings.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/crash/CrashlyticsClass.h"
#include "engine/inappmessaging/InAppMessagingClass.h"
#include "engine/push/PushMessagingClass.h"
#include "services/bridges/BridgesTestSupport.h"
#include "services/bridges/native/AndroidFirebaseCrashlyticsService.h"
#include "services/bridges/native/AndroidFirebaseInAppMessagingService.h"
#include "services/bridges/native/AndroidFirebaseMessagingService.h"
#include "services/bridges/services/FirebaseCloudMessagingConfigNode.h"

using namespace bridgestest;
using Palvorn::Firebase::Messaging::AndroidFirebaseMessagingService;
using Palvorn::Firebase::Messaging::MessageData;

namespace {

class MessagingBridgesTest : public BridgesTest {
protected:
    // Attached after the base constructor, whose NativeBridge::Reset would otherwise come later
    // than the attachment.
    MessagingBridgesTest() { engine::NativeBridge::Attach(engine_); }
    // The first settle lets background answers turn into messages, the frame delivers them, and
    // the second settle finishes what their handlers started.
    void Frame() {
        Settle();
        engine_.RunFrame(1.0 / 60.0);  // delivers the platform's messages
        Settle();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
};

class PushTest : public MessagingBridgesTest {
protected:
    // Subscribes before any test calls Initialize, because a launch message is raised inside that
    // call.
    PushTest() {
        push->MessageReceived().Add([this](const MessageData& d) { received.push_back(d); });
        push->TokenReceived().Add([this](const std::string& t) { tokens.push_back(t); });
    }
    std::shared_ptr<AndroidFirebaseMessagingService> push =
        std::make_shared<AndroidFirebaseMessagingService>();
    std::vector<MessageData> received;
    std::vector<std::string> tokens;
};

// Of the four extras only the two whose keys start with "brevant." are passed on, and the one with
// an empty value is kept. The message id is what marks the launch as coming from a notification.
TEST_F(PushTest, ALaunchFromANotificationIsReportedOnceWithOnlyTheBrevantExtras) {
    engine::PlayerActivityClass::SetLaunchExtras(
        std::vector<std::pair<std::string, std::string>>{{"google.message_id", "0:42"},
                                                         {"brevant.campaign", "comeback"},
                                                         {"from", "123"},
                                                         {"brevant.reward", ""}});
    push->Initialize();
    // No frame has run yet: the event comes directly from Initialize.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], (MessageData{{"brevant.campaign", "comeback"}, {"brevant.reward", ""}}));
    // Fetching the same launch extras a second time must not raise the event again.
    push->FetchMessages();
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(push->LastMessageData().size(), 2u);  // the data is read again, the event not raised
    EXPECT_TRUE(log.contains("Intent extras contain message, storing data"));
    // Values stay out of the log; keys show.
    EXPECT_TRUE(log.contains("Intent extras brevant.campaign = ***(8)"));
    // The masked form gives only the length, 8 for "comeback".
    EXPECT_FALSE(log.contains("comeback"));
}

// Three launches raise nothing: no extras at all, an empty set, and extras without a message id.
// The log tells the first two apart.
TEST_F(PushTest, LaunchExtrasWithoutAMessageOrNoneAtAllRaiseNothing) {
    push->Initialize();
    EXPECT_TRUE(log.contains("Intent extras null"));
    engine::PlayerActivityClass::SetLaunchExtras(std::vector<std::pair<std::string, std::string>>{});
    push->FetchMessages();
    EXPECT_TRUE(log.contains("Intent extras size: 0"));
    engine::PlayerActivityClass::SetLaunchExtras(
        std::vector<std::pair<std::string, std::string>>{{"brevant.a", "1"}});
    push->FetchMessages();
    EXPECT_TRUE(received.empty());
    // The data is still stored for a caller who asks, even though no message was announced.
    EXPECT_EQ(push->LastMessageData().at("brevant.a"), "1");
}

// A launch notification at the size limit with as many keys as it holds (about 52,000): the service
// asks the bundle for each key in turn, which a bundle that searches its keys answers in minutes.
TEST_F(PushTest, ALaunchNotificationAtTheSizeLimitIsReadWhole) {
    // Left without its closing brace, so that members can be added until the limit is reached.
    std::string json = R"({"google.message_id":"0:7")";
    std::size_t count = 0;
    for (;; ++count) {
        // Starting at 100000 keeps every number at six digits, so each member is exactly 20 bytes
        // and every key is different.
        const std::string member = ",\"brevant." + std::to_string(100000 + count) + "\":\"\"";
        // The extra byte is for the closing brace added after the loop. Leaving here keeps count
        // at the number of members really added.
        if (json.size() + member.size() + 1 > engine::PlayerActivityClass::kMaxLaunchExtrasBytes) break;
        json += member;
    }
    json += "}";
    std::vector<std::pair<std::string, std::string>> extras;
    std::string error;
    // The parser must accept a text just within the limit; if it does not, its error is shown and
    // the rest is pointless.
    ASSERT_TRUE(engine::PlayerActivityClass::ParseLaunchExtras(json, extras, error)) << error;
    engine::PlayerActivityClass::SetLaunchExtras(std::move(extras));
    push->Initialize();
    ASSERT_EQ(received.size(), 1u);
    // Guards the test itself: with a much lower limit the text would be too small to show a slow
    // key lookup.
    EXPECT_GT(count, 50000u);
    EXPECT_EQ(received[0].size(), count);
    // The last key used count - 1; finding it shows that the end of the text was not cut off.
    EXPECT_EQ(received[0].count("brevant." + std::to_string(100000 + count - 1)), 1u);
    // One more than count, since the message id is an extra too but is not passed on.
    EXPECT_TRUE(log.contains("Intent extras size: " + std::to_string(count + 1)));
}

// Fetching the token ends in one of two events, tried with one service each. Success stores the
// token and logs only its length, 64; failure leaves the token empty.
TEST_F(PushTest, TheTokenArrivesByMessageMaskedInTheLogAndAFailureIsReported) {
    bool succeeded = false;
    push->InitializationSucceeded().Add([&] { succeeded = true; });
    push->Initialize();
    // The token is delivered as a platform message, so it needs frames and not just settling.
    Frames(2);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(push->PushToken(), engine::PushMessagingClass::Token());
    EXPECT_TRUE(succeeded);
    EXPECT_FALSE(log.contains(push->PushToken()));
    EXPECT_TRUE(log.contains("OnTokenFetchSucceeded '***(64)'."));

    auto other = std::make_shared<AndroidFirebaseMessagingService>();
    bool failed = false;
    other->InitializationFailed().Add([&] { failed = true; });
    push->Deinitialize();  // one receiving object at a time: the old one goes at the frame's end
    // Runs the frame in which the old receiver is removed, before the second service creates its
    // own.
    Frame();
    // Set before Initialize, which starts the fetch that is meant to fail.
    engine::PushMessagingClass::FailNextTokenFetch();
    other->Initialize();
    Frames(2);
    EXPECT_TRUE(failed);
    EXPECT_EQ(other->PushToken(), "");
    other->Deinitialize();
}

TEST_F(PushTest, ForegroundMessagesKeepOnlyBrevantKeysAndMalformedOnesRaiseNothing) {
    push->Initialize();
    engine::PushMessagingClass::SendMessage({{"title", "Hi"}});
    Frames(2);
    // A message without any Brevant key is still announced, with empty data, because the push
    // itself was received.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0].empty());
    engine::PushMessagingClass::SendMessage({{"brevant.offer", "gems_10"}});
    Frames(2);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].at("brevant.offer"), "gems_10");
    // "gems_10" has seven characters; its length is all that the log shows.
    EXPECT_TRUE(log.contains("Notification data brevant.offer = ***(7)"));

    // Calls the receiving method directly with JSON cut off after the colon, with no frame needed.
    // The parse error is logged and the number of received messages stays at two.
    push->OnMessageReceived("{\"data\": ");
    EXPECT_EQ(received.size(), 2u);
    EXPECT_TRUE(log.contains("AndroidFirebaseMessagingService Error while loading json\n"));
    push->ClearMessages();
    push->ManualRegisterNotification();
    EXPECT_EQ(engine::PushMessagingClass::Snapshot().cleared, 1);
    EXPECT_EQ(engine::PushMessagingClass::Snapshot().manualRegistrations, 1);
}

class InAppTest : public MessagingBridgesTest {
protected:
    InAppTest() {
        campaigns = folders.DataFile("campaigns.json");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the platform is told to use it.
        std::ofstream(campaigns)
            << R"({"campaigns":[{"trigger":"level_up","title":"T","text":"X","data":{"campaign":"c1"}}]})";
        engine::InAppMessagingClass::SetCampaignsFile(campaigns);
        // The handler also gets a second text, which these tests leave aside; only the data is
        // kept.
        inapp->MessageReceived().Add(
            [this](const MessageData& d, const std::string&) { received.push_back(d); });
    }
    std::string campaigns;
    std::shared_ptr<Palvorn::Firebase::InAppMessaging::AndroidFirebaseInAppMessagingService> inapp =
        std::make_shared<Palvorn::Firebase::InAppMessaging::AndroidFirebaseInAppMessagingService>();
    std::vector<MessageData> received;
};

TEST_F(InAppTest, ATriggeredCampaignShowsItsCardAndSendsItsDataUnlessSuppressed) {
    inapp->Initialize();
    // The name matches the trigger of the one campaign in the file, so its card is shown and its
    // data sent.
    inapp->TriggerEvent("level_up");
    Frames(2);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], (MessageData{{"campaign", "c1"}}));
    // Asserted, because the next line reads through the result and must not do so when no card is
    // shown.
    ASSERT_TRUE(engine::InAppMessagingClass::ShownCard());
    EXPECT_EQ(engine::InAppMessagingClass::ShownCard()->title, "T");
    EXPECT_TRUE(engine::InAppMessagingClass::DismissCard());
    EXPECT_FALSE(engine::InAppMessagingClass::ShownCard());

    // While messages are suppressed a matching trigger is counted as suppressed, and a name
    // without a campaign is still counted as unmatched: one of each here, and no new message.
    inapp->SuppressMessages(true);
    inapp->TriggerEvent("level_up");
    inapp->TriggerEvent("unknown");
    Frames(2);
    EXPECT_EQ(received.size(), 1u);
    const auto r = engine::InAppMessagingClass::Snapshot();
    EXPECT_EQ(r.suppressedTriggers, 1);
    EXPECT_EQ(r.unmatchedTriggers, 1);
    EXPECT_TRUE(log.contains("AndroidFirebaseInAppMessagingService triggerEvent 'level_up'."));
    EXPECT_TRUE(log.contains("AndroidFirebaseInAppMessagingService Custom data campaign = ***(2)"));
}

TEST_F(InAppTest, AMalformedMessageIsAWarningAndRaisesNothing) {
    inapp->Initialize();
    // An array cut off after its comma, passed straight to the receiving method: it logs an error
    // and raises no event.
    inapp->OnMessageReceived("[1,");
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(log.contains("Error while parsing Firebase InApp Messaging custom data. "));
}

// One run for both services: the consent at start, the changes after it, and where the two
// collection switches end up.
struct CollectionCase {
    const char* name;
    ConsentStatus atStart;
    std::vector<ConsentStatus> later;
    std::optional<bool> dataCollection;  // the last switch, none when never set
    bool crashCollection;
};

// Both services follow the analytics consent but differ when it is undecided: the in-app switch is
// then never touched, while crash collection stays on by default.
TEST_F(MessagingBridgesTest, InAppDataAndCrashCollectionFollowTheAnalyticsConsentForTheWholeRun) {
    const CollectionCase cases[] = {
        {"denied at start", ConsentStatus::Denied, {}, false, false},
        {"undecided, nothing is switched", ConsentStatus::Unknown, {}, std::nullopt, true},
        {"granted, later withdrawn", ConsentStatus::Granted, {ConsentStatus::Denied}, false, false},
        {"undecided, then granted", ConsentStatus::Unknown, {ConsentStatus::Granted}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts both switches back to their defaults; otherwise the undecided case would still see
        // the false left by the case before it.
        engine::NativeDevice::Reset();
        // Set without an announcement, so the services must read it for themselves when they
        // start.
        consent->statuses = {{ConsentType::Analytics, c.atStart}};
        auto inapp =
            std::make_shared<Palvorn::Firebase::InAppMessaging::AndroidFirebaseInAppMessagingService>();
        Palvorn::Firebase::Crashlytics::AndroidFirebaseCrashlyticsService crash;
        inapp->Initialize();
        crash.Initialize();
        for (ConsentStatus s : c.later) consent->SetConsentStatus(ConsentType::Analytics, s);
        EXPECT_EQ(engine::InAppMessagingClass::Snapshot().dataCollection, c.dataCollection);
        EXPECT_EQ(engine::CrashlyticsClass::Snapshot().collectionEnabled, c.crashCollection);
        // Both are shut down before the next case, so its consent changes reach only its own pair
        // of services.
        inapp->Deinitialize();
        crash.Deinitialize();
    }
}

// Consent is left undecided, which keeps collection on, so the first error is written and the one
// after the denial is withheld.
TEST_F(MessagingBridgesTest, AnErrorWritesACrashReportWithKeysMessagesAndUserWhileCollectionIsOn) {
    Palvorn::Firebase::Crashlytics::AndroidFirebaseCrashlyticsService crash;
    crash.Initialize();
    crash.SetCustomKey("ZKSDK Version", "3.2.1");
    // Keys of any kind end up as text in the report: 12 becomes "12", 0.5 becomes "0.5" and true
    // becomes "true".
    crash.SetCustomKey("level", std::int32_t{12});
    crash.SetCustomKey("ratio", 0.5f);
    crash.SetCustomKey("payer", true);
    crash.LogMessage("opened shop");
    crash.SetUserId("player-7");
    crash.LogException(std::runtime_error("save failed"));
    auto r = engine::CrashlyticsClass::Snapshot();
    // Asserted before the first report name is used to open the file.
    ASSERT_EQ(r.reports.size(), 1u);
    std::ifstream in(std::filesystem::path(folders.dataPath()) / engine::CrashlyticsClass::ReportsFolder /
                     r.reports[0]);
    const auto report = nlohmann::json::parse(in);
    EXPECT_EQ(report["error"], "save failed");
    EXPECT_EQ(report["userId"], "player-7");
    EXPECT_EQ(report["messages"], nlohmann::json::array({"opened shop"}));
    EXPECT_EQ(
        report["keys"],
        (nlohmann::json{{"ZKSDK Version", "3.2.1"}, {"level", "12"}, {"ratio", "0.5"}, {"payer", "true"}}));

    // Collection withdrawn: nothing more reaches the folder.
    consent->SetConsentStatus(ConsentType::Analytics, ConsentStatus::Denied);
    crash.LogException(std::runtime_error("again"));
    r = engine::CrashlyticsClass::Snapshot();
    EXPECT_EQ(r.reports.size(), 1u);
    // The second error is counted as withheld, so it was noticed but not written.
    EXPECT_EQ(r.withheld, 1);
}

// Answers the same value for whatever key is asked. An empty string stands for a missing key, and
// the Samsung settings are always missing.
class FakeImporter : public Palvorn::IBvsdkConfigurationImporter {
public:
    FakeImporter(std::string android, std::string ios) : android_(std::move(android)), ios_(std::move(ios)) {}
    std::string GetValueAndroid(const std::string&) const override { return android_; }
    std::string GetValueSamsung(const std::string&) const override { return {}; }
    std::string GetValueIos(const std::string&) const override { return ios_; }
    bool ContainsKeyAndroid(const std::string&) const override { return !android_.empty(); }
    bool ContainsKeySamsung(const std::string&) const override { return false; }
    bool ContainsKeyIos(const std::string&) const override { return !ios_.empty(); }

private:
    std::string android_, ios_;
};

// A value found on one platform, or the same on both, is taken, and "TRUE" is read without regard
// to case. With no value, or with two that differ, the node keeps what it had.
TEST_F(MessagingBridgesTest, ThePushNodeImportsAValueBothPlatformsAgreeOn) {
    struct Case {
        const char* android;
        const char* ios;
        bool start, expected, error;
    } cases[] = {
        {"", "", true, true, false},       // nothing to import: kept
        {"TRUE", "", false, true, false},  // one platform only
        {"", "false", true, false, false},     {"true", "true", false, true, false},  // both agree
        {"true", "false", false, false, true},  // they differ: kept, logged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.android) + "/" + c.ios);
        // Cleared for each case, so the check below sees only this import's messages.
        log.Clear();
        Palvorn::Firebase::Messaging::FirebaseCloudMessagingConfigNode node;
        // Where a value should be imported, the start is the opposite of the expected result, so
        // an import that did nothing would fail.
        node.pushManual = c.start;
        node.ImportConfigurationFromBvsdk(FakeImporter(c.android, c.ios));
        EXPECT_EQ(node.pushManual, c.expected);
        // Compared with the case's flag, so the message must also be absent whenever the platforms
        // do not disagree.
        EXPECT_EQ(
            log.contains(
                "FirebaseCloudMessagingConfigNode error importing configuration from plist. Value of "
                "'push_manual' in AndroidParameters 'true' is not equal to value in iOS plist 'false'."),
            c.error);
    }
}

}  // namespace
