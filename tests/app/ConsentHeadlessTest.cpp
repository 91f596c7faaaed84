// Consent end to end: a fresh data folder shows the privacy popup, accepting stores the consents,
// a second start shows nothing; the device's ad-tracking setting and a silent device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "HeadlessRunSupport.h"
#include "app/host/GameHost.h"
#include "app/host/HeadlessHost.h"

using namespace tolvanne::host;

namespace {

using hosttest::DataDir;
using hosttest::LogOf;

// Lets a test vary only the script and the locale. The result holds one JSON object per dump line,
// in script order, which is why the tests check its size before indexing it.
std::vector<nlohmann::json> RunGame(const DataDir& dir, const std::string& text,
                                    const std::string& locale = "") {
    HostOptions options;
    options.locale = locale;
    return hosttest::RunHeadlessGame(dir, text, options);
}

// Picks the popup's calls out of the log of platform calls and keeps their order, so a test can
// compare the sequence. An empty result means the popup was neither configured nor shown up to
// that dump.
std::vector<std::string> PopupCalls(const nlohmann::json& native) {
    std::vector<std::string> out;
    for (const auto& c : native["native"]["calls"])
        if (c["class"] == "com.brevant.privacy.PrivacyPopup") out.push_back(c["method"].get<std::string>());
    return out;
}

}  // namespace

TEST(ConsentHeadlessDeathTest, AFreshStartShowsThePopupAndAcceptingStoresTheConsentsOnce) {
    // Both runs below share this folder; that is how the second start finds the consents the first
    // one stored.
    DataDir dir;
    auto first = RunGame(
        dir,
        "frames 3\ndump native\nprivacy-popup accept\nframes 2\ndump consent\ndump prefs\ndump native\n");
    // Taken before the second start, so the checks on it see only what the first run logged.
    const std::string log = LogOf(dir);
    ASSERT_EQ(first.size(), 4u);
    // Order matters here: the texts and addresses must be configured before the popup is shown.
    EXPECT_EQ(PopupCalls(first[0]), (std::vector<std::string>{"ConfigureTosAndPrivacyPolicyPopup",
                                                              "ShowTosAndPrivacyPolicyPopup"}));
    const auto& popup = first[0]["native"]["popup"];
    EXPECT_TRUE(popup["shown"].get<bool>());
    EXPECT_TRUE(popup["pausesGame"].get<bool>());
    EXPECT_EQ(popup["texts"][0], "Important Notice");
    EXPECT_EQ(popup["texts"][5], "https://legal.tolvanne.example/en/terms");
    EXPECT_EQ(popup["texts"][6], "https://legal.tolvanne.example/en/privacy");
    // The start order follows the declarations of what is registered.
    std::vector<std::string> started;
    // The marker ends with the opening quote, so the name starts right after it and runs to the
    // next quote: "Initialize service of type 'AssetBundleService'" gives AssetBundleService.
    // Searching again from at + 1 moves on to the next entry.
    for (std::size_t at = log.find("Initialize service of type '"); at != std::string::npos;
         at = log.find("Initialize service of type '", at + 1)) {
        const std::size_t begin = at + std::string("Initialize service of type '").size();
        started.push_back(log.substr(begin, log.find('\'', begin) - begin));
    }
    // The whole list is compared, so a service that is added, dropped or moved fails the test
    // until its place here is updated.
    EXPECT_EQ(started, (std::vector<std::string>{
                           "Palvorn.Metadata.ApplicationMetadataService",
                           "Palvorn.FilteredLoggerConfigurator.LoggerConfiguratorService",
                           "Palvorn.Localization.LocalizationService", "Palvorn.Consent.ConsentService",
                           "Palvorn.Firebase.FirebaseService",
                           "Palvorn.Firebase.Messaging.AndroidFirebaseMessagingService",
                           "Palvorn.Firebase.FirebaseRemoteConfigService", "Palvorn.ActivityService",
                           "Palvorn.Orvane.EngineHostService", "Palvorn.Input.InputService",
                           "AssetBundleService", "Palvorn.Advertisements.AdvertisementsService",
                           "Palvorn.Firebase.InAppMessaging.AndroidFirebaseInAppMessagingService",
                           "Palvorn.GameServices.AndroidGameServicesService",
                           "Palvorn.Firebase.Crashlytics.AndroidFirebaseCrashlyticsService",
                           "Palvorn.AdvertisingId.AndroidAdvertisingIdService"}));
    // One view asks for both types, so the single accept in the script grants PrivacyPolicy and
    // Analytics together.
    EXPECT_NE(log.find("ConsentService AskForConsentAsync for type PrivacyPolicy, Analytics using view "
                       "PrivacyPolicyView."),
              std::string::npos);
    EXPECT_NE(log.find("consent type 'Analytics' status changed from 'Unknown' to 'Granted'."),
              std::string::npos);
    const auto& statuses = first[1]["consent"]["statuses"];
    EXPECT_EQ(statuses["PrivacyPolicy"], "Granted");
    EXPECT_EQ(statuses["Analytics"], "Granted");
    EXPECT_EQ(statuses["AdvertisingIdentifier"], "Granted");
    // A granted consent is stored as 1 under its type's name, in the prefs that the second start
    // reads.
    EXPECT_EQ(first[2]["prefs"]["consent_status_PrivacyPolicy"], 1);
    EXPECT_EQ(first[2]["prefs"]["consent_status_Analytics"], 1);
    EXPECT_FALSE(first[3]["native"]["popup"]["shown"].get<bool>());
    // The popup's one message among the platform's others (the push token's).
    std::vector<nlohmann::json> popupMessages;
    for (const auto& m : first[3]["native"]["messages"])
        if (m["object"] == "core_default_pp_tos_view") popupMessages.push_back(m);
    ASSERT_EQ(popupMessages.size(), 1u);
    EXPECT_EQ(popupMessages[0]["method"], "NativePopupClosed");
    EXPECT_EQ(popupMessages[0]["outcome"], "delivered");
    // The advertising identifier is never logged in clear.
    std::string id;
    std::getline(std::ifstream(dir.path / "advertising_id"), id);
    // The length must hold before the next checks: with an empty id, find would match at 0 and
    // substr(32) would throw. A full id has 36 characters, so the log shows 32 stars and the last
    // 4.
    ASSERT_EQ(id.size(), 36u);
    EXPECT_EQ(log.find(id), std::string::npos);
    EXPECT_NE(log.find("AdvertisingIdInfo.Id: ********************************" + id.substr(32)),
              std::string::npos);

    // This script accepts no popup, so a Granted status here can only come from the stored
    // consents, and no ask may be left waiting for an answer.
    auto second = RunGame(dir, "frames 30\ndump native\ndump consent\n");
    ASSERT_EQ(second.size(), 2u);
    EXPECT_TRUE(PopupCalls(second[0]).empty());
    EXPECT_EQ(second[1]["consent"]["statuses"]["PrivacyPolicy"], "Granted");
    EXPECT_EQ(second[1]["consent"]["asksInFlight"], 0);
}

TEST(ConsentHeadlessDeathTest, LimitedAdTrackingReadsDeniedAndASilentDeviceOnlyDelaysTheAsk) {
    DataDir limited;
    // The popup takes the input itself: back shows the cancel message, a tap on accept closes it.
    auto lines = RunGame(limited,
                         "device ad-tracking limited\nframes 3\nkey Escape\ndump native\ntap 540 533\nframes "
                         "2\ndump consent\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0]["native"]["popup"]["cancelMessageShown"].get<bool>());
    // The device setting decides this consent on its own: accepting the popup grants the privacy
    // policy but does not lift the limit.
    EXPECT_EQ(lines[1]["consent"]["statuses"]["AdvertisingIdentifier"], "Denied");
    EXPECT_EQ(lines[1]["consent"]["statuses"]["PrivacyPolicy"], "Granted");

    DataDir silent;
    // With the identifier answer held back, the popup must be absent after 3 frames and present
    // after 7 more seconds, which is well past the 3 second limit named in the log.
    lines = RunGame(silent,
                    "device ad-id hold\nframes 3\ndump native\nwait 7\ndump native\nprivacy-popup "
                    "accept\nframes 2\ndump consent\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(PopupCalls(lines[0]).empty());
    // The two calls are the configure and the show, so the popup was asked for once despite the
    // timeout.
    EXPECT_EQ(PopupCalls(lines[1]).size(), 2u);
    EXPECT_NE(LogOf(silent).find("no advertising identifier answer within 3 s"), std::string::npos);
    EXPECT_EQ(lines[2]["consent"]["statuses"]["PrivacyPolicy"], "Granted");
    // Unknown and not Denied, because the device gave no answer. The ask still has to end, as the
    // next check shows.
    EXPECT_EQ(lines[2]["consent"]["statuses"]["AdvertisingIdentifier"], "Unknown");
    EXPECT_EQ(lines[2]["consent"]["asksInFlight"], 0);
}

TEST(ConsentHeadlessDeathTest, TheDeviceLocaleChoosesThePopupsAddresses) {
    // Each pair is a locale and the privacy address expected for it. German has its own row and
    // gets "/de/" in the path; the other two fall back to the address without a language part.
    const std::pair<const char*, const char*> cases[] = {
        {"de-DE", "https://legal.tolvanne.example/de/privacy"},
        {"pt-BR", "https://legal.tolvanne.example/privacy"},  // no row for the language
        {"none", "https://legal.tolvanne.example/privacy"},   // no default locale: the platform culture,
                                                              // invariant here
    };
    for (const auto& [locale, privacy] : cases) {
        // A new folder for each locale keeps one case's stored state out of the next.
        DataDir dir;
        const auto lines = RunGame(dir, "frames 3\ndump native\n", locale);
        ASSERT_EQ(lines.size(), 1u) << locale;
        EXPECT_EQ(lines[0]["native"]["popup"]["texts"][6], privacy) << locale;
    }
}

// A slow platform slows a headless run but changes no answer: the host waits for them before each
// frame, so the same calls and messages go across with the same outcomes and the consents end the
// same. (Frames are not compared: the consent's wait for the advertising identifier runs on real
// time, so a loaded machine may ask again a frame later.)
TEST(ConsentHeadlessDeathTest, APlatformLatencyChangesNoAnswer) {
    const std::string script = "frames 3\nprivacy-popup accept\nwait 2\ndump native\ndump consent\n";
    // Reduces a run to a set of "class.method outcome" strings plus the final statuses. A set
    // drops order and repeats, so an ask that is made again a frame later leaves the outline
    // unchanged. It relies on the script dumping native first and consent second.
    const auto outline = [](const std::vector<nlohmann::json>& lines) {
        std::set<std::string> out;
        for (const auto& c : lines.at(0)["native"]["calls"])
            out.insert(c["class"].get<std::string>() + "." + c["method"].get<std::string>() + " " +
                       c["outcome"].get<std::string>());
        for (const auto& m : lines.at(0)["native"]["messages"])
            out.insert(m["object"].get<std::string>() + "." + m["method"].get<std::string>() + " " +
                       m["outcome"].get<std::string>());
        out.insert(lines.at(1)["consent"]["statuses"].dump());
        return out;
    };
    // Separate folders, so the slow run also starts fresh and has to show the popup.
    DataDir quick, slow;
    HostOptions slowOptions;
    slowOptions.platformLatencyMs = 25;
    const auto quickLines = hosttest::RunHeadlessGame(quick, script);
    const auto slowLines = hosttest::RunHeadlessGame(slow, script, slowOptions);
    ASSERT_EQ(quickLines.size(), 2u);
    ASSERT_EQ(slowLines.size(), 2u);
    // Guards the comparison: two runs without messages would have equal outlines and prove little.
    EXPECT_GT(quickLines[0]["native"]["messages"].size(), 0u);
    EXPECT_EQ(outline(quickLines), outline(slowLines));
}
