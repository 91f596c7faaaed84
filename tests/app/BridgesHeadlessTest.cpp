// The platform bridges end to end: the six services start, remote values patch the
// configuration at once and the patch is replayed next start, events follow the script's
// consent, a launch from a notification raises the message event, a cancelled sign-in fails; a
// patch naming a foreign type for a role is refused at the next start.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/host/GameHost.h"
#include "app/host/HeadlessHost.h"
#include "engine/io/PlayerPrefs.h"

using namespace tolvanne::host;

namespace {

// A scratch directory that lives as long as the object. Pass it by reference: a copy would hold
// the same path and delete the directory under the original when it goes.
struct DataDir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("tolvanne-bridges-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    DataDir() {
        // The name is built from the object's address, which an earlier process may have used too,
        // so leftovers are removed before the test starts.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~DataDir() {
        // The preferences are closed first, before the directory is deleted.
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(path);
    }
    // Puts an input file beside the game's "data" directory, not inside it, and returns its path
    // for the options. The temporary stream closes at the end of its statement, so the file is
    // complete on return. Writing the same name again replaces the content, which tests use to
    // change the answer between runs.
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name) << text;
        return (path / name).string();
    }
};

// One process per run: the core starts once per process.
std::vector<nlohmann::json> RunGame(const DataDir& dir, const std::string& text, HostOptions options = {}) {
    // Each run reopens this file and truncates it, so the returned lines belong to that run. The
    // "data" directory is left as it is, which lets a second run find what the first one stored.
    const auto dumps = dir.path / "dumps.jsonl";
    // The game runs in a child process, and nothing it changes in memory reaches the test; results
    // come back through the files. A wrong exit code is recorded without stopping the test, so
    // callers assert the number of lines before they index them.
    EXPECT_EXIT(
        {
            options.headless = true;
            options.dataDir = (dir.path / "data").string();
            int code = 1;
            {
                std::ofstream out(dumps);
                const auto script = ParseScript(text);
                const std::size_t leading = HeadlessHost::ApplyLeadingDeviceCommands(script);
                GameHost game(options, engine::Clock::Mode::Manual);
                if (game.Boot(nullptr)) {
                    // The host, the game and the dump stream all end with the enclosing block,
                    // before _Exit. That call runs no destructors and flushes no C++ streams, so
                    // without the block buffered dumps could be lost.
                    HeadlessHost host(game, out);
                    // The device commands at the head of the script were applied before Boot, so
                    // that they affect the start itself; here the host is told to pass over them.
                    host.SkipLeading(leading);
                    // Zero needs a successful boot, a script without parse errors, a complete run
                    // and no failure recorded by the game. A script with errors is not run at all,
                    // because the condition stops there.
                    code = script.errors.empty() && host.Run(script) && game.failures() == 0 ? 0 : 1;
                }
            }
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
    std::vector<nlohmann::json> lines;
    std::ifstream in(dumps);
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    return lines;
}

// Reads the whole log at once. A log that cannot be opened gives an empty string, not an error.
std::string LogOf(const DataDir& dir) {
    std::ifstream in(dir.path / "data" / "Player.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST(BridgesHeadlessDeathTest, RemoteValuesPatchAtOnceEventsFollowConsentAndTheNotificationIsReported) {
    DataDir dir;
    HostOptions options;
    // The patch is JSON inside a JSON string, hence the escaped quotes. Its nesting becomes a path
    // in the dump: the field under "consent" is reported as
    // "consent/advertisingIdentifierWaitSeconds", with its value as the text "5".
    options.remoteConfigFile =
        dir.Write("remote.json",
                  R"({"CORE_CONFIG_DIFF":"{\"consent\":{\"advertisingIdentifierWaitSeconds\":5}}","x":"1"})");
    options.launchNotificationFile =
        dir.Write("launch.json", R"({"google.message_id":"0:7","brevant.campaign":"comeback","from":"12"})");
    // One event is sent before the player answers the popup and one after, so the two recorded
    // entries can be told apart by their consent.
    auto first = RunGame(dir,
                         "frames 2\n"
                         "analytics event before_consent\n"
                         "privacy-popup accept\n"
                         "wait 2\n"  // the game scene (its game-services controller) is up
                         "analytics event level_up level=3 big=5u\n"
                         "dump analytics\ndump remote-config\ndump push\n"
                         "game-services sign-in\ngame-services cancel\nframes 3\ndump game-services\n",
                         options);
    const std::string log = LogOf(dir);
    for (const char* service :
         {"Palvorn.Firebase.FirebaseService", "Palvorn.Firebase.FirebaseRemoteConfigService",
          "Palvorn.Firebase.Messaging.AndroidFirebaseMessagingService",
          "Palvorn.Firebase.InAppMessaging.AndroidFirebaseInAppMessagingService",
          "Palvorn.Firebase.Crashlytics.AndroidFirebaseCrashlyticsService",
          "Palvorn.GameServices.AndroidGameServicesService"})
        EXPECT_TRUE(Has(log, std::string("Initialize service of type '") + service + "'")) << service;
    EXPECT_TRUE(Has(log, "Fetching remote config."));
    EXPECT_TRUE(Has(log, "Core Config patched with remote diff from Firebase Remote Config."));
    EXPECT_FALSE(Has(log, "comeback"));  // launch extras are masked

    // The dumps follow the script: analytics, remote configuration, push, game services.
    ASSERT_EQ(first.size(), 4u);
    const auto& analytics = first[0]["analytics"];
    EXPECT_EQ(analytics["consent"], true);
    // The new player's wallet reports its starting balances on the custom-event channel, not here.
    const auto& recent = analytics["recent"];
    ASSERT_EQ(recent.size(), 2u);
    // Before the popup is answered the consent is null, not false: undecided is kept apart from
    // refused.
    EXPECT_TRUE(recent[0]["consent"].is_null());
    // The whole object is compared, so the event must carry the level with its type and nothing
    // for "big=5u".
    EXPECT_EQ(recent[1]["parameters"], (nlohmann::json{{"level", {{"type", "int"}, {"value", 3}}}}));
    std::ifstream events(dir.path / "data" / "analytics.jsonl");
    int lines = 0;  // the game's custom-event channel writes its own lines there too
    for (std::string l; std::getline(events, l);) {
        const auto event = nlohmann::json::parse(l);
        lines += event["channel"] == "analytics" ? 1 : 0;
    }
    // The event sent before consent is written to the file too, so both are counted.
    EXPECT_EQ(lines, 2);

    const auto& remote = first[1]["remoteConfig"];
    EXPECT_EQ(remote["handler"], "Palvorn.Firebase.FirebaseRemoteConfigHandler");
    EXPECT_EQ(remote["patchLive"]["consent/advertisingIdentifierWaitSeconds"], "5");
    // One fetch is enough for the patch to be live in the same run.
    EXPECT_EQ(remote["fetches"], 1);
    const auto& push = first[2]["push"]["service"];
    EXPECT_EQ(push["messagesRaised"], 1);
    // The launch file holds three extras, but the message data must consist of the campaign alone,
    // without "google.message_id" and "from".
    EXPECT_EQ(push["lastMessageData"], (nlohmann::json{{"brevant.campaign", "comeback"}}));
    const auto& games = first[3]["gameServices"];
    // A cancelled attempt still counts as a manual sign-in, and it adds one failure to the
    // service.
    EXPECT_EQ(games["manualSignIns"], 1);
    EXPECT_EQ(games["service"]["failures"], 1);
    EXPECT_FALSE(games["overlayShown"].get<bool>());

    // The next start replays the stored patch though its fetch carries none.
    auto second = RunGame(dir, "frames 30\ndump remote-config\n");
    ASSERT_EQ(second.size(), 1u);
    // This run has default options and so no remote file. The value can come only from what the
    // first run left in the shared data directory.
    EXPECT_EQ(second[0]["remoteConfig"]["storedPatchLive"]["consent/advertisingIdentifierWaitSeconds"], "5");
    EXPECT_EQ(second[0]["remoteConfig"]["served"]["CORE_CONFIG_DIFF"], "");
}

TEST(BridgesHeadlessDeathTest, TheDumpsShowThePushTokenOnlyMasked) {
    DataDir dir;
    const auto lines = RunGame(dir, "frames 2\nprivacy-popup accept\nwait 2\ndump native\ndump push\n");
    std::string token;
    std::getline(std::ifstream(dir.path / "data" / "push_token"), token);
    // Checked before the searches: an empty token would be found in any text and make them fail
    // for a misleading reason. The length is also the number shown in the mask, "***(64)".
    ASSERT_EQ(token.size(), 64u);
    ASSERT_EQ(lines.size(), 2u);
    // Each dump is searched as serialized text, so the token is noticed at any depth, and the
    // dump's key names the one that shows it.
    for (const auto& line : lines) EXPECT_FALSE(Has(line.dump(), token)) << line.begin().key();
    EXPECT_FALSE(Has(LogOf(dir), token));
    // Counted because the loop's check would pass unnoticed if no such message had been sent.
    int tokenMessages = 0;
    for (const auto& m : lines[0]["native"]["messages"])
        if (m["method"] == "OnTokenFetchSucceeded") {
            ++tokenMessages;
            EXPECT_EQ(m["argument"], "***(64)");
        }
    EXPECT_EQ(tokenMessages, 1);
    EXPECT_EQ(lines[1]["push"]["service"]["token"], "***(64)");
}

TEST(BridgesHeadlessDeathTest, APatchNamingAForeignTypeForTheHandlerIsRefusedAtTheNextStart) {
    DataDir dir;
    HostOptions options;
    // The patch names an existing type that serves another role, so it is the check of the role
    // that has to refuse it.
    options.remoteConfigFile = dir.Write(
        "remote.json",
        R"({"CORE_CONFIG_DIFF":"{\"servicesFacade\":{\"remoteConfigHandlerTypeName\":\"Palvorn.Consent.ConsentService\"}}"})");
    // The first run accepts the patch and stores it; the named type is refused when the next start
    // reads it back. There is no dump in this script, so the result is not used.
    RunGame(dir, "frames 30\n", options);
    EXPECT_TRUE(Has(LogOf(dir), "Core Config patched with remote diff from Firebase Remote Config."));
    const size_t firstRunLog = LogOf(dir).size();  // the log file grows run by run

    // The second run differs in two ways: the platform's game services are absent and its first
    // fetch is made to fail.
    options.noGameServices = true;
    auto second =
        RunGame(dir, "remote-config fail 1\nframes 30\ndump remote-config\ndump game-services\n", options);
    const std::string log = LogOf(dir);
    EXPECT_TRUE(Has(log, "'Palvorn.Consent.ConsentService' is not an implementation of"));
    ASSERT_EQ(second.size(), 2u);
    EXPECT_TRUE(second[0]["remoteConfig"]["handler"].is_null());
    // No handler asks for a fetch: the only ones are the game's start-up, which initializes the
    // service (its one fetch) and polls it (a line each).
    int polls = 0;
    for (size_t at = log.find("[FirebaseRC::Core] Inited: ", firstRunLog); at != std::string::npos;
         at = log.find("[FirebaseRC::Core] Inited: ", at + 1))
        ++polls;
    EXPECT_LE(second[0]["remoteConfig"]["fetches"].get<int>(), polls + 1);
    // The rest starts all the same; without the platform nobody is signed in.
    const auto& games = second[1]["gameServices"];
    EXPECT_FALSE(games["platform"].get<bool>());
    // The service still answers without the platform, with a placeholder name.
    EXPECT_EQ(games["service"]["displayName"], "no_name");
    EXPECT_FALSE(games["userLoggedIn"].get<bool>());
}

TEST(BridgesHeadlessDeathTest, AFailedStartUpFetchIsLoggedAndTheGameGoesOn) {
    DataDir dir;
    // Both failures are set up by the leading commands, so they are in force before the game
    // boots.
    auto lines = RunGame(
        dir,
        "remote-config fail 1\ngame-services auto fail\nframes 30\ndump remote-config\ndump game-services\n");
    const std::string log = LogOf(dir);
    EXPECT_TRUE(Has(log, "Downloading Firebase Remote Config failed."));
    ASSERT_EQ(lines.size(), 2u);
    // RunGame also requires that the game recorded no failures of its own, so a failed fetch must
    // be counted here without being treated as one.
    EXPECT_EQ(lines[0]["remoteConfig"]["failed"], 1);
    EXPECT_EQ(lines[1]["gameServices"]["service"]["failures"], 1);
}

// Every fetch from a malformed file fails; the game used to reload its loading scene for each
// failure, about every two seconds, and never start.
TEST(BridgesHeadlessDeathTest, AMalformedRemoteConfigurationFileStartsTheGameOnTheBuiltInValues) {
    DataDir dir;
    HostOptions options;
    // The text ends after the colon, so it cannot be parsed as JSON.
    options.remoteConfigFile = dir.Write("remote.json", R"({"DevToolsConfig": )");
    auto lines =
        RunGame(dir, "frames 3\nprivacy-popup accept\nwait 10\ndump remote-config\ndump board\n", options);
    const std::string log = LogOf(dir);
    EXPECT_TRUE(Has(log, "remote.json is malformed"));
    EXPECT_TRUE(Has(log, "[FirebaseRC] Refetch failed. Starting with the values held so far"));
    EXPECT_TRUE(Has(log, "Remote values are unavailable: the edited configuration is used"));
    ASSERT_EQ(lines.size(), 2u);
    const auto& startup = lines[0]["remoteConfig"]["startup"];
    // The provider has to reach its normal final state even though no fetch succeeded; the assets
    // then report where their values came from.
    EXPECT_EQ(startup["provider"]["state"], "initialized");
    for (const auto& asset : startup["assets"]) EXPECT_EQ(asset["source"], "edited") << asset;
    ASSERT_FALSE(lines[1]["board"].is_null());  // the game scene is up
    // A full board of 7 columns by 9 rows.
    EXPECT_EQ(lines[1]["board"]["cells"].size(), 63u);
}

// The start stops with the reason; a reader that recursed used to overflow its stack on the first.
TEST(BridgesHeadlessDeathTest, ALaunchNotificationTooDeepOrTooLargeStopsTheStartWithItsReason) {
    DataDir dir;
    struct Case {
        std::string json, reason;
    };
    // Each case breaks one limit and keeps within the other. The brackets are balanced and come to
    // about 140,000 bytes, well below the size limit, so depth must be the reason. The second
    // value is 2 << 20 = 2,097,152 characters, twice the limit, in a flat object.
    const Case cases[] = {
        {"{\"deep\": " + std::string(70000, '[') + std::string(70000, ']') + "}",
         "nested deeper than 32 levels"},
        {"{\"big\": \"" + std::string(2 << 20, 'x') + "\"}", "larger than 1048576 bytes"},
    };
    // RunGame does not fit here: it expects exit code 0 and boots without asking for the error
    // text. Each case overwrites the same launch file.
    for (const Case& c : cases) {
        HostOptions options;
        options.headless = true;
        options.dataDir = (dir.path / "data").string();
        options.launchNotificationFile = dir.Write("launch.json", c.json);
        // The child prints Boot's error to stderr, where it is matched as a regular expression.
        // The reasons contain no special characters; a new one that does would need escaping.
        EXPECT_EXIT(
            {
                GameHost game(options, engine::Clock::Mode::Manual);
                std::string error;
                const bool booted = game.Boot(&error);
                std::fprintf(stderr, "%s\n", error.c_str());
                std::_Exit(booted ? 0 : 1);
            },
            ::testing::ExitedWithCode(1), "cannot read the launch extras .*launch.json: " + c.reason);
    }
}

namespace {

// Gives the first active scene, or an empty string when none is, so a comparison with "Game" then
// fails normally.
std::string ActiveScene(const nlohmann::json& dump) {
    for (const auto& s : dump["scenes"])
        if (s["active"].get<bool>()) return s["name"].get<std::string>();
    return "";
}

// Where the line starts in the log, or npos.
size_t At(const std::string& log, const std::string& line) {
    return log.find(line);
}

}  // namespace

TEST(BridgesHeadlessDeathTest,
     AStartThatWaitsForRemoteConfigFinishesWithTheValuesOrWithoutThemAfterTheLimit) {
    DataDir dir;
    HostOptions options;
    // A fragment shared by both patches below. Its quotes are already escaped because it is pasted
    // inside a JSON string.
    const std::string waiting = R"(\"servicesFacade\":{\"waitForRemoteConfig\":true})";
    // The game's configuration asks for the wait through a stored patch: the next starts wait.
    options.remoteConfigFile = dir.Write("remote.json", R"({"CORE_CONFIG_DIFF":"{)" + waiting + R"(}"})");
    // This run answers the privacy popup and stores the patch for the runs after it, whose scripts
    // do not answer the popup again.
    RunGame(dir, "privacy-popup accept\nframes 30\n", options);
    ASSERT_TRUE(Has(LogOf(dir), "Core Config patched with remote diff from Firebase Remote Config."));

    // The fetched patch is in before the services are discovered.
    options.remoteConfigFile =
        dir.Write("remote.json", R"({"CORE_CONFIG_DIFF":"{)" + waiting +
                                     R"(,\"consent\":{\"advertisingIdentifierWaitSeconds\":5}}"})");
    // The new file repeats the wait and adds a value, so this start both waits and has something
    // to receive.
    auto lines = RunGame(dir, "wait 5\ndump scene\ndump remote-config\n", options);
    std::string log = LogOf(dir);
    const size_t discovered = At(log, "Will initialize service");
    // Asserted first because npos is the largest size_t: if this line were missing, any position
    // found would count as earlier. A missing line on the left of the comparisons below fails them
    // for the same reason.
    ASSERT_NE(discovered, std::string::npos);
    EXPECT_LT(At(log, "Waiting for config."), discovered);
    EXPECT_LT(At(log, "Core Config patched with remote diff from Firebase Remote Config."), discovered);
    EXPECT_TRUE(Has(log, "'Core' initialization finished with success."));
    // The answer came in time, so the limit must not have been used.
    EXPECT_FALSE(Has(log, "No remote config within"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(ActiveScene(lines[0]), "Game");
    EXPECT_EQ(lines[1]["remoteConfig"]["patchLive"]["consent/advertisingIdentifierWaitSeconds"], "5");

    // No answer: after the limit the core starts without the values; the late answer only patches.
    lines = RunGame(dir, "remote-config hold\nwait 11\nremote-config release\nwait 5\ndump scene\n", options);
    log = LogOf(dir);
    // The script holds the answer for 11 seconds, one more than the limit, so the start has to
    // give up before the release.
    const size_t gaveUp = At(log, "No remote config within 10 s. Initializing Core without it.");
    const size_t started = At(log, "'Core' initialization finished with success.");
    ASSERT_NE(gaveUp, std::string::npos);
    ASSERT_NE(started, std::string::npos);
    // The services are started only after the wait has been given up, not alongside it.
    EXPECT_LT(gaveUp, At(log, "Will initialize service"));
    EXPECT_GT(log.find("Core Config patched with remote diff from Firebase Remote Config."), started);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(ActiveScene(lines[0]), "Game");
}

TEST(BridgesHeadlessDeathTest, AWaitingStartWithoutAPatchKeyFailsTheCoreStart) {
    DataDir dir;
    HostOptions options;
    options.remoteConfigFile = dir.Write(
        "remote.json",
        R"({"CORE_CONFIG_DIFF":"{\"servicesFacade\":{\"waitForRemoteConfig\":true},\"core_firebaseRemoteConfig\":{\"coreDiffKey\":\"\"}}"})");
    RunGame(dir, "privacy-popup accept\nframes 30\n", options);
    // The first start succeeds with the same file, so the failure in the next one comes from the
    // patch stored here.
    ASSERT_TRUE(Has(LogOf(dir), "'Core' initialization finished with success."));

    // RunGame still expects exit code 0: the failed core start is reported in the log, while the
    // host boots and finishes its script.
    RunGame(dir, "wait 2\n", options);
    const std::string log = LogOf(dir);
    EXPECT_TRUE(Has(log,
                    "Core initialization failed: Core remote config key is empty in Firebase Remote Config "
                    "Config Node. Cannot download remote diff."));
    EXPECT_TRUE(Has(log, "'Core' initialization finished with failure."));
    EXPECT_FALSE(Has(log, "'Core' initialization finished with success."));
    // The failure comes before the services are discovered, so none of them may be announced.
    EXPECT_FALSE(Has(log, "Will initialize service"));
}
