// Remote configuration over the platform stand-in: fetch answers, failed entry reads inside and
// outside a re-initialisation, a malformed source, and the handler in both modes with the patch.
#include <fstream>

#include "engine/io/PlayerPrefs.h"
#include "engine/remoteconfig/RemoteConfigClass.h"
#include "services/bridges/BridgesTestSupport.h"
#include "services/bridges/native/AndroidFirebaseRemoteConfig.h"
#include "services/bridges/native/FirebaseWrapper.h"
#include "services/bridges/services/FirebaseRemoteConfigHandler.h"
#include "services/core/Core.h"
#include "services/core/config/Config.h"
#include "services/core/config/ConfigTools.h"
#include "services/json/Json.h"
#include "services/properties/Exceptions.h"

using namespace bridgestest;
using Palvorn::Firebase::AndroidFirebaseRemoteConfig;
using Palvorn::Firebase::FirebaseRemoteConfigHandler;
using Palvorn::Firebase::RemoteConfigValues;

namespace {

// Exercises the remote configuration bridge by feeding it a JSON file and reading back what it
// raises, logs and stores. A test writes values, asks for a fetch, calls Settle so that the queued
// answers arrive, and then checks the recorded events. The first tests drive the wrapper held by
// the fixture, while the later ones load a core configuration and run the handler, whose outcome
// shows in the callback count, the live configuration and the stored patch. Failures are armed
// before the fetch they should hit.
class RemoteConfigBridgeTest : public BridgesTest {
protected:
    // The path must be known before the first write, and the file is in place before the platform
    // is pointed at it. Both listeners are attached before a test can initialise or fetch, so no
    // answer goes unrecorded.
    RemoteConfigBridgeTest() {
        values = folders.DataFile("remote.json");
        WriteValues(R"({"a":"1","CORE_CONFIG_DIFF":""})");
        engine::RemoteConfigClass::SetValuesFile(values);
        remote->RemoteConfigLoadingSucceeded().Add(
            [this](const RemoteConfigValues& v) { succeeded.push_back(v); });
        remote->RemoteConfigLoadingFailed().Add([this] { ++failed; });
    }
    // The temporary stream truncates the file and closes at the end of the statement, so the whole
    // new text is on disk before the next fetch reads it.
    void WriteValues(const std::string& json) const { std::ofstream(values) << json; }
    // The built-in file has to be written first, because the configuration is loaded from the
    // folders straight afterwards and then published through the lookup.
    void StartCore(const std::string& configJson) {
        folders.WriteBuiltIn(configJson);
        lookup.SetConfig(Palvorn::ConfigTools::LoadConfig());
    }
    // The remote configuration up and answered once.
    void InitializeRemote() {
        remote->Initialize();
        Settle();
        // A failed ASSERT leaves only this helper, not the calling test. Initialising alone raises
        // no success event, so callers start with an empty list of answers.
        ASSERT_TRUE(remote->IsInitialized());
    }

    std::string values;
    std::shared_ptr<AndroidFirebaseRemoteConfig> remote = std::make_shared<AndroidFirebaseRemoteConfig>();
    std::vector<RemoteConfigValues> succeeded;
    int failed = 0;
};

TEST_F(RemoteConfigBridgeTest, AFetchBeforeInitializationAnswersAfterItAndEachFetchAnswersOnce) {
    remote->Initialize();
    remote->FetchRemoteConfig();  // asked while the platform still initialises
    Settle();
    EXPECT_TRUE(remote->IsRemoteConfigInitialized());
    // The early fetch is held over rather than lost or doubled: one request gives one answer.
    ASSERT_EQ(succeeded.size(), 1u);
    EXPECT_EQ(succeeded[0].at("a"), "1");
    EXPECT_TRUE(remote->IsRemoteConfigLoaded());
    remote->FetchRemoteConfig();
    // Two requests without a Settle between them are not merged, so the total becomes 1 + 2 = 3
    // answers and 3 platform fetches.
    remote->FetchRemoteConfig();
    Settle();
    EXPECT_EQ(succeeded.size(), 3u);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(engine::RemoteConfigClass::Snapshot().fetches, 3);
}

TEST_F(RemoteConfigBridgeTest, AFailedFetchRaisesOnlyTheFailureAndKeepsTheValues) {
    InitializeRemote();
    remote->FetchRemoteConfig();
    Settle();
    engine::RemoteConfigClass::FailNextFetches(1);
    // The new file has no "a", so finding "a" afterwards shows that the map from the first fetch
    // was kept.
    WriteValues(R"({"b":"2"})");
    remote->FetchRemoteConfig();
    Settle();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(succeeded.size(), 1u);
    EXPECT_EQ(remote->RemoteConfig().count("a"), 1u);
    EXPECT_TRUE(log.contains("AndroidFirebaseRemoteConfig OnFetchFailed."));
}

TEST_F(RemoteConfigBridgeTest, AFailedEntriesReadReportsNothingRightAfterInitializationAndOnlyAFailureLater) {
    InitializeRemote();
    // Right after a (re-)initialisation: nothing is reported; a later fetch answers.
    engine::RemoteConfigClass::BreakNextRead();
    remote->FetchRemoteConfig();
    Settle();
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(succeeded.empty());
    // The flag is down after this one broken read, which is why the same fault further on counts
    // as a real failure.
    EXPECT_FALSE(remote->RecentlyInitialized());
    EXPECT_TRUE(
        log.contains("Firebase Remote Config was reinitialized while fetching. Error: "
                     "java.util.ConcurrentModificationException"));
    remote->FetchRemoteConfig();
    Settle();
    ASSERT_EQ(succeeded.size(), 1u);

    // Outside that time the map is emptied and only the failure is raised.
    engine::RemoteConfigClass::BreakNextRead();
    remote->FetchRemoteConfig();
    Settle();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(succeeded.size(), 1u);
    // An earlier success does not keep the loaded state here, unlike a failed fetch, which leaves
    // the old values in place.
    EXPECT_FALSE(remote->IsRemoteConfigLoaded());
}

TEST_F(RemoteConfigBridgeTest, AMalformedSourceFailsTheFetchWithALogLine) {
    InitializeRemote();
    // Three ways to be malformed: text that is not JSON, a list where an object is needed, and a
    // number where a string is needed.
    for (const char* bad : {"{not json", R"(["a"])", R"({"n": 5})"}) {
        SCOPED_TRACE(bad);
        WriteValues(bad);
        // Failures add up over the loop, so each pass compares with its own starting count: 0 to
        // 1, 1 to 2, 2 to 3.
        const int before = failed;
        remote->FetchRemoteConfig();
        Settle();
        EXPECT_EQ(failed, before + 1);
    }
    EXPECT_TRUE(succeeded.empty());
    EXPECT_NE(engine::RemoteConfigClass::Snapshot().lastError.find("is malformed"), std::string::npos);
}

TEST_F(RemoteConfigBridgeTest, ASourceWinsOverTheFileWhenItAnswers) {
    engine::RemoteConfigClass::SetSource([] {
        return engine::RemoteConfigClass::SourceAnswer{R"({"a":"9","c":"3"})", ""};
    });
    EXPECT_EQ(engine::RemoteConfigClass::CurrentValues().at("a"), "9");
    // A source without values falls back to the file, so "a" goes from the source's 9 to the
    // file's 1.
    engine::RemoteConfigClass::SetSource([] {
        return engine::RemoteConfigClass::SourceAnswer{std::nullopt, "offline"};
    });
    EXPECT_EQ(engine::RemoteConfigClass::CurrentValues().at("a"), "1");
    engine::RemoteConfigClass::SetValue("a", "by hand");
    EXPECT_EQ(engine::RemoteConfigClass::CurrentValues().at("a"), "by hand");
}

// Both configurations start with createEventSystem true, so a value of false can only come from
// the patch.
constexpr const char* kWaiting =
    R"({"servicesFacade":{"waitForRemoteConfig":true},"inputConfig":{"createEventSystem":true}})";
constexpr const char* kNotWaiting =
    R"({"servicesFacade":{"waitForRemoteConfig":false},"inputConfig":{"createEventSystem":true}})";

TEST_F(RemoteConfigBridgeTest, WaitingTheHandlerFetchesAppliesThePatchAndThenLetsTheCoreGoOn) {
    StartCore(kWaiting);
    // The patch is JSON inside a JSON string. Reading the outer object removes the backslashes and
    // leaves {"inputConfig":{"createEventSystem":false}}.
    WriteValues(R"({"CORE_CONFIG_DIFF":"{\"inputConfig\":{\"createEventSystem\":false}}"})");
    // Taken before the handler runs and kept, so the later check sees whether this very node
    // changed or was replaced by another.
    const auto live = Palvorn::ServiceLookup::Config()->GetProperty("inputConfig/createEventSystem");
    ASSERT_NE(live, nullptr);
    FirebaseRemoteConfigHandler handler;
    int calledBack = 0;
    handler.Initialize([&] { ++calledBack; });
    EXPECT_TRUE(log.contains("Waiting for config."));
    EXPECT_EQ(calledBack, 0);
    Settle();
    EXPECT_EQ(calledBack, 1);
    EXPECT_TRUE(log.contains("Fetching remote config."));
    EXPECT_TRUE(log.contains("Core Config patched with remote diff from Firebase Remote Config."));
    // The live node changed in place, and the patch is stored for the next start.
    EXPECT_EQ(live->Value(), "false");
    // The stored id leads to a file name, and that file must exist too: an id without its file
    // could not restore the patch.
    EXPECT_FALSE(Palvorn::ConfigTools::PatchFilename(
                     engine::PlayerPrefs::GetString(Palvorn::ConfigTools::LastPatchIdKey))
                     .empty());
    EXPECT_TRUE(folders.DataFileExists(Palvorn::ConfigTools::PatchFilename(
        engine::PlayerPrefs::GetString(Palvorn::ConfigTools::LastPatchIdKey))));

    // The same patch again is recognised, and still reported as applied.
    FirebaseRemoteConfigHandler again;
    // The count goes from 1 to 2, so the first handler, still alive, does not call back a second
    // time.
    again.Initialize([&] { ++calledBack; });
    Settle();
    EXPECT_EQ(calledBack, 2);
    EXPECT_TRUE(log.contains("New patch is identical to currently applied one"));
}

TEST_F(RemoteConfigBridgeTest, WaitingWithoutThePatchKeyOrWithAFailedFetchTheCoreStillGoesOn) {
    StartCore(kWaiting);
    WriteValues(R"({"other":"x"})");
    int calledBack = 0;
    FirebaseRemoteConfigHandler handler;
    handler.Initialize([&] { ++calledBack; });
    Settle();
    EXPECT_EQ(calledBack, 1);
    EXPECT_TRUE(
        log.contains("Cannot apply remote diff from Firebase Remote Config. No Core Config diff with key: "
                     "CORE_CONFIG_DIFF"));

    // Armed only after the first handler has settled, so the failure hits the second handler's
    // fetch.
    engine::RemoteConfigClass::FailNextFetches(1);
    FirebaseRemoteConfigHandler failing;
    failing.Initialize([&] { ++calledBack; });
    Settle();
    EXPECT_EQ(calledBack, 2);
    EXPECT_TRUE(log.contains("Downloading Firebase Remote Config failed."));
}

TEST_F(RemoteConfigBridgeTest, NotWaitingTheHandlerFetchesOnceTheCoreHasStarted) {
    StartCore(kNotWaiting);
    WriteValues(R"({"CORE_CONFIG_DIFF":"{\"inputConfig\":{\"createEventSystem\":false}}"})");
    auto platform = Palvorn::Firebase::FirebaseRemoteConfigWrapper::FirebaseRemoteConfig();
    platform->Initialize();  // as the remote-configuration service does among the services
    FirebaseRemoteConfigHandler handler;
    handler.Initialize(nullptr);
    Settle();
    // The platform is up by now, yet nothing is fetched: without waiting, the trigger is the
    // core's success signal.
    EXPECT_FALSE(log.contains("Fetching remote config."));
    EXPECT_FALSE(log.contains("Waiting for config."));
    Palvorn::Core::InitializationSucceeded();  // the core reports it is up
    Settle();
    EXPECT_TRUE(log.contains("Fetching remote config."));
    EXPECT_EQ(Palvorn::ServiceLookup::Config()->GetProperty("inputConfig/createEventSystem")->Value(),
              "false");
    // Only the start-up fetch patches: later answers reach the handler no more.
    Palvorn::Core::InitializationSucceeded();
    Settle();
    EXPECT_EQ(engine::RemoteConfigClass::Snapshot().fetches, 1);
    handler.Deinitialize(nullptr);
}

TEST_F(RemoteConfigBridgeTest, AnEmptyPatchKeyWarnsWithoutWaitingAndRaisesWhileWaiting) {
    StartCore(
        R"({"servicesFacade":{"waitForRemoteConfig":false},"core_firebaseRemoteConfig":{"coreDiffKey":""}})");
    int calledBack = 0;
    // The handler is a temporary that dies with this statement, and nothing is settled, so the
    // callback must have run inside Initialize.
    FirebaseRemoteConfigHandler().Initialize([&] { ++calledBack; });
    EXPECT_EQ(calledBack, 1);
    EXPECT_TRUE(log.contains("Core remote config key is empty in Firebase Remote Config Config Node."));

    // Waiting, the handler runs before the core's discovery has set the diagnostics up: the error
    // is raised whatever they would say, and the core is never told to go on.
    StartCore(
        R"({"servicesFacade":{"waitForRemoteConfig":true},"core_firebaseRemoteConfig":{"coreDiffKey":""}})");
    for (const char* diagnostics : {"", R"({"throwExceptions":"true"})", R"({"throwExceptions":"false"})"}) {
        SCOPED_TRACE(diagnostics);
        // Diagnostics are global, so each pass clears what the one before set. The first pass
        // leaves them uninitialised, the others set throwExceptions to true and to false.
        Palvorn::Utilities::Exceptions::Deinitialize();
        if (*diagnostics)
            Palvorn::Utilities::Exceptions::Initialize(
                Palvorn::Serialization::Json::GetPropertyTreeFromJson(diagnostics));
        FirebaseRemoteConfigHandler waiting;
        EXPECT_THROW(waiting.Initialize([&] { ++calledBack; }), std::runtime_error);
        // Still 1 from the case without waiting: the throw comes before the callback could run.
        EXPECT_EQ(calledBack, 1);
    }
    Palvorn::Utilities::Exceptions::Deinitialize();
}

TEST_F(RemoteConfigBridgeTest, AnEmptyPatchValueIsIgnoredAndAMalformedOneIsReported) {
    StartCore(kNotWaiting);
    // Called directly, with no handler or fetch, so only the treatment of the patch text is
    // tested.
    FirebaseRemoteConfigHandler::ApplyPatchFromRemoteConfig("");
    EXPECT_EQ(engine::PlayerPrefs::GetString(Palvorn::ConfigTools::LastPatchIdKey), "");
    FirebaseRemoteConfigHandler::ApplyPatchFromRemoteConfig("{broken");
    EXPECT_TRUE(log.contains("Unable to apply patch. Invalid json format."));
    EXPECT_EQ(engine::PlayerPrefs::GetString(Palvorn::ConfigTools::LastPatchIdKey), "");
}

}  // namespace
