/*
 * Drives the start of the remote configuration from the loading element down to the configuration
 * assets, against a service whose answers the tests script. The initializer starts the controller,
 * the controller asks its provider, the manager, for values, and the manager reaches the service
 * through process-wide hooks that the fixture installs and clears. Time passes only through frames
 * the tests run, so waits of many seconds finish quickly and in a fixed order. The outcome is read
 * from callback counts, the number of requests, log lines and the state of the asset.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/TempFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/diag/Debug.h"
#include "engine/io/PlayerPrefs.h"
#include "framework/FakeTimeProvider.h"
#include "framework/remoteconfig/FirebaseRemoteConfigManager.h"
#include "framework/remoteconfig/RemoteConfigController.h"
#include "framework/remoteconfig/RemoteConfigInitializer.h"
#include "framework/remoteconfig/devtools/DevToolsConfig.h"
#include "framework/save/PlayfabManager.h"
#include "framework/time/UnifiedTimeController.h"

namespace {

using tolvanne::FirebaseRemoteConfigManager;
using tolvanne::RemoteConfigServices;

// A remote-configuration service driven by the test: it becomes loaded after a number of fetch
// requests (never when negative) and can report a loading failure.
class ScriptedService : public tolvanne::IRemoteConfigServiceAccess {
public:
    bool initialized = false;
    bool rcInitialized = true;
    bool loaded = false;
    // With 3, the third request turns loaded on. The count isn't reset between runs of one test,
    // so once it is reached, later requests load again.
    int loadAfterFetches = -1;
    std::map<std::string, std::string> values;
    int fetches = 0;
    int initializeCalls = 0;
    engine::Event<> failed;
    // Start time of each request, from which a test works out the spacing.
    std::vector<double> fetchTimes;

    bool IsInitialized() const override { return initialized; }
    void Initialize() override {
        ++initializeCalls;
        initialized = true;
    }
    bool IsRemoteConfigInitialized() const override { return rcInitialized; }
    bool IsRemoteConfigLoaded() const override { return loaded; }
    std::map<std::string, std::string> RemoteConfig() const override {
        // Values set by a test stay hidden until the service is loaded, so a manager that reads
        // too early gets an empty map.
        return loaded ? values : std::map<std::string, std::string>{};
    }
    void FetchRemoteConfig() override {
        ++fetches;
        fetchTimes.push_back(engine::Time::realtimeSinceStartupAsDouble());
        if (loadAfterFetches >= 0 && fetches >= loadAfterFetches) loaded = true;
    }
    // The token goes back to the manager, which needs it to unsubscribe; failed.count() shows
    // whether it did.
    engine::ListenerToken AddRemoteConfigLoadingFailed(std::function<void()> handler) override {
        return failed.Add(std::move(handler));
    }
    void RemoveRemoteConfigLoadingFailed(engine::ListenerToken token) override { failed.Remove(token); }
};

// Builds the whole chain with the login already done and the service known but not loaded. A test
// changes only what its case needs before it starts the element.
class RemoteConfigStartupTest : public ::testing::Test {
protected:
    RemoteConfigStartupTest() {
        engine::Debug::SetEchoToStderr(false);
        // The preferences are process-wide, so they are closed and reopened on this test's own
        // folder. Otherwise a first-session time saved earlier would be found.
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::Open(folder.path());
        e.clock().setUtcSeconds(kNow);
        service = std::make_shared<ScriptedService>();
        // The hook reads the service member at each call and captures the fixture, so it must not
        // outlive it.
        RemoteConfigServices::find = [this]() -> std::shared_ptr<tolvanne::IRemoteConfigServiceAccess> {
            return service;
        };
        RemoteConfigServices::setUserProperty = [this](const std::string& n, const std::string& v) {
            properties[n] = v;
        };
        playfab = engine::GameObject::Create("PlayfabManager")->AddComponent<tolvanne::PlayfabManager>();
        playfab->IsConnected = true;
        config = e.CreateAsset<tolvanne::DevToolsConfig>("DevToolsConfig");
        config->configID = "DevToolsConfig";
        auto* go = engine::GameObject::Create("RemoteConfig");
        manager = go->AddComponent<FirebaseRemoteConfigManager>();
        controller = go->AddComponent<tolvanne::RemoteConfigController>();
        controller->provider = manager;
        // The null entry checks that the controller skips unset slots in the list.
        controller->scriptableConfigs = {config, nullptr};
        initializer = go->AddComponent<tolvanne::RemoteConfigInitializer>();
        initializer->controller = controller;
    }
    ~RemoteConfigStartupTest() override {
        // Both hooks hold a pointer to this fixture; left in place, a later test would call into a
        // destroyed object.
        RemoteConfigServices::find = nullptr;
        RemoteConfigServices::setUserProperty = nullptr;
        engine::PlayerPrefs::Close();
    }
    // Begins the element and runs frames until it answered (at most the given real seconds).
    void Begin(double seconds = 40) {
        // Reset here, so the counts tell about the latest run only when a test begins the element
        // more than once.
        successes = failures = 0;
        initializer->BeginLoading(
            3, [this](int) { ++successes; },
            [this](int id, tolvanne::ConnectionError error) {
                EXPECT_EQ(id, 3);
                EXPECT_EQ(error, tolvanne::ConnectionError::Undefined);
                ++failures;
            });
        // Each frame is 0.1 s, so 40 seconds allow up to 400 frames, enough for thirty requests a
        // second apart. Without an answer both counts stay 0 and the caller's expectation fails.
        for (int i = 0; i < seconds * 10 && successes + failures == 0; ++i) e.RunFrame(0.1);
    }

    // A fixed start time lets the tests compare saved timestamps exactly.
    static constexpr std::int64_t kNow = 1'800'000'000;
    enginetest::TempFolder folder;
    engine::LogCapture log;
    engine::Engine e;
    std::shared_ptr<ScriptedService> service;
    std::map<std::string, std::string> properties;
    tolvanne::PlayfabManager* playfab = nullptr;
    tolvanne::DevToolsConfig* config = nullptr;
    FirebaseRemoteConfigManager* manager = nullptr;
    tolvanne::RemoteConfigController* controller = nullptr;
    tolvanne::RemoteConfigInitializer* initializer = nullptr;
    int successes = 0, failures = 0;
};

TEST_F(RemoteConfigStartupTest, LoadedServiceIsTakenAfterTheLoginWithoutAFetch) {
    service->loaded = true;
    service->values = {{"DevToolsConfig", R"({"logsViewerEnabled":true,"skipTask":false})"}};
    // Holds the start back at the login: after 2.5 s the service has been initialized once, but
    // there is no success yet.
    playfab->IsConnected = false;
    initializer->BeginLoading(
        3, [this](int) { ++successes; }, nullptr);
    e.RunFor(2.5, 0.1);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(manager->state(), FirebaseRemoteConfigManager::State::Fetching);
    EXPECT_TRUE(log.contains("[FirebaseRC::Playfab] Playfab not initalized..."));
    EXPECT_EQ(service->initializeCalls, 1);
    playfab->IsConnected = true;
    e.RunFor(1.1, 0.1);
    EXPECT_EQ(successes, 1);
    // The service was loaded from the beginning, so its values are taken without a request.
    EXPECT_EQ(service->fetches, 0);
    EXPECT_TRUE(log.contains("[FirebaseRC::Core] Fetched!"));
    EXPECT_EQ(manager->fetchCounter, -1);
    EXPECT_EQ(manager->state(), FirebaseRemoteConfigManager::State::Initialized);
    EXPECT_TRUE(config->Inited());
    EXPECT_TRUE(config->GetLogsViewerEnabled());
    // The empty entry of the list is skipped without a line.
    EXPECT_FALSE(log.contains("[RemoteConfig] Received empty or null data"));
}

TEST_F(RemoteConfigStartupTest, ServiceLoadingAfterSomeFetchesSucceeds) {
    service->loadAfterFetches = 3;
    // The key is present but blank. The run as a whole still succeeds, while the asset gets a
    // warning and stays uninitialized.
    service->values = {{"DevToolsConfig", ""}};
    Begin();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(service->fetches, 3);
    EXPECT_TRUE(log.contains("[FirebaseRC::Core] Inited: True,Loaded: False..."));
    EXPECT_TRUE(log.contains("[RemoteConfig] Received empty or null data for key: DevToolsConfig"));
    EXPECT_FALSE(config->Inited());
}

TEST_F(RemoteConfigStartupTest, NeverLoadingServiceFailsAfterThirtyFetchesAndTheNextRunTakesWhatItHolds) {
    Begin();
    EXPECT_EQ(failures, 1);
    ASSERT_EQ(service->fetches, 30);
    // Thirty requests leave 29 gaps of about one second; the tolerance absorbs the 0.1 s frame
    // steps.
    EXPECT_NEAR(service->fetchTimes.back() - service->fetchTimes.front(), 29.0, 0.25);
    EXPECT_TRUE(log.contains("[FirebaseRC::Core] Fetch try ({}) limit exceeded!"));
    EXPECT_EQ(manager->state(), FirebaseRemoteConfigManager::State::NotInitialized);
    // The stage's re-run: one more request, not awaited; the edited values stay, and the line
    // says so instead of claiming a fetch.
    log.clear();
    Begin(2);
    EXPECT_EQ(successes, 1);
    // The thirty requests of the first run plus the single one of this run.
    EXPECT_EQ(service->fetches, 31);
    EXPECT_FALSE(log.contains("[FirebaseRC::Core] Fetched!"));
    EXPECT_TRUE(
        log.contains("[FirebaseRC::Core] Remote values are unavailable: the edited configuration is used"));
    EXPECT_TRUE(manager->initialized);
    EXPECT_FALSE(config->Inited());
}

TEST_F(RemoteConfigStartupTest, SecondInitializeAfterASuccessMakesAtMostOneRequest) {
    service->loaded = true;
    Begin();
    ASSERT_EQ(successes, 1);
    // Unloading the service hides the old values, and loading after one fetch makes the new ones
    // reachable only through a request. The first run needed none, so a total of one is the second
    // run's.
    service->loaded = false;
    service->loadAfterFetches = 1;
    service->values = {{"DevToolsConfig", R"({"logsViewerEnabled":false,"skipTask":true})"}};
    log.clear();
    Begin(1);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(service->fetches, 1);
    EXPECT_TRUE(log.contains("[FirebaseRC::Core] Fetched!"));
    EXPECT_TRUE(config->GetSkipTaskEnable());
}

TEST_F(RemoteConfigStartupTest, MissingServiceFails) {
    // An empty hook means no service can be found; the failure callback in Begin also checks the
    // id and the error kind.
    RemoteConfigServices::find = nullptr;
    Begin();
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(log.contains("[FirebaseRC::Core] Critical! Couldn't find FirebaseRemoteConfigService!"));
}

// A source that fails every fetch (a malformed file, no network) used to reload the loading scene,
// which fetched and failed again, so the game never started.
TEST_F(RemoteConfigStartupTest, ALoadingFailureStartsOnTheValuesHeldWithoutReloading) {
    // Counts how often the loading scene is built; it has to stay 0 through both failures below.
    int built = 0;
    e.scenes().AddToBuild("LoadingScene", [&](engine::Scene) { ++built; });
    config->configData.skipTask = true;  // as edited
    // Begin isn't used here because it runs until an answer comes, and the failure has to strike
    // while the manager is still waiting.
    initializer->BeginLoading(
        3, [this](int) { ++successes; }, [this](int, tolvanne::ConnectionError) { ++failures; });
    e.RunFor(1.5, 0.1);
    ASSERT_GE(service->fetches, 1);
    // Remembered to show that the failure ends the requests: the count must be the same after
    // another 1.1 s.
    const int fetches = service->fetches;
    service->failed.Invoke();
    service->failed.Invoke();  // unsubscribed after the first
    EXPECT_EQ(service->failed.count(), 0u);
    e.RunFor(1.1, 0.1);
    EXPECT_EQ(built, 0);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(service->fetches, fetches);
    EXPECT_TRUE(log.contains("[FirebaseRC] Refetch failed. Starting with the values held so far"));
    EXPECT_TRUE(
        log.contains("[FirebaseRC::Core] Remote values are unavailable: the edited configuration is used"));
    EXPECT_EQ(manager->state(), FirebaseRemoteConfigManager::State::Initialized);
    // The start succeeded without remote values, so the asset isn't marked as initialized and
    // keeps the edited skipTask.
    EXPECT_FALSE(config->Inited());
    EXPECT_TRUE(config->configData.skipTask);

    // A later fetch that fails leaves the values as they are and the game where it is.
    service->loaded = true;
    service->values = {{"DevToolsConfig", R"({"logsViewerEnabled":true,"skipTask":false})"}};
    Begin(2);
    ASSERT_EQ(successes, 1);
    EXPECT_TRUE(config->GetLogsViewerEnabled());
    // The manager now has values from the run before, so this failure logs that they stay, not
    // that the game starts on what it holds.
    service->loaded = false;
    Begin(2);
    service->failed.Invoke();
    e.RunFor(1.1, 0.1);
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(log.contains("[FirebaseRC] Refetch failed. The values taken stay"));
    EXPECT_EQ(manager->state(), FirebaseRemoteConfigManager::State::Initialized);
}

TEST_F(RemoteConfigStartupTest, GetValueForKey) {
    // Asked before any run, the manager answers with no value and logs the early access.
    EXPECT_FALSE(manager->GetValueForKey("DevToolsConfig"));
    EXPECT_TRUE(
        log.contains("[FirebaseRC] Trying to access firebase config manager before it is initialized!"));
    service->loaded = true;
    // The service really holds an entry under the blank key, so the null answer below shows that
    // blank keys are refused, not merely absent.
    service->values = {{"a", "1"}, {"", "blank key"}};
    Begin();
    struct Case {
        std::string key;
        std::optional<std::string> value;
        std::string line;
    };
    for (const Case& c :
         {Case{"a", "1", "[FirebaseRC] Config value for key a is 1"},
          Case{"b", std::nullopt, "[FirebaseRC] Config value for key b not found!"},
          Case{"", std::nullopt, "[FirebaseRC] Trying to get a value for empty key! Returning null."},
          Case{" \t ", std::nullopt, "[FirebaseRC] Trying to get a value for empty key! Returning null."}}) {
        log.clear();
        EXPECT_EQ(manager->GetValueForKey(c.key), c.value) << c.key;
        EXPECT_TRUE(log.contains(c.line)) << c.key;
    }
}

TEST_F(RemoteConfigStartupTest, PanicLoadLeavesEveryAssetEdited) {
    config->configData.skipTask = true;
    bool called = false;
    manager->PanicLoad([&] { called = true; });
    // No frame has run since the call, so the callback must fire before PanicLoad returns.
    EXPECT_TRUE(called);
    EXPECT_TRUE(log.contains("[FirebaseRC::Panic] Panic load!"));
    EXPECT_TRUE(log.contains("[FirebaseRC::Panic] Panic load: after decoding!"));
    ASSERT_TRUE(manager->configData);
    EXPECT_EQ(manager->configData->size(), 26u);
    // The key exists with a blank value, which is why applying the set changes no asset.
    EXPECT_EQ(manager->configData->at("TESTER_GUI_ON"), "");
    // Applying it: one warning per asset, the asset as edited.
    auto* other = e.CreateAsset<tolvanne::DevToolsConfig>("Other");
    other->configID = "AdsConfig";
    controller->scriptableConfigs = {config, other};
    auto* go = engine::GameObject::Create("Panicked");
    // Sends the controller's Initialize to PanicLoad and its lookups to the real manager, so the
    // panic values pass through the usual applying step. The failure callback is dropped.
    struct PanicProvider : tolvanne::RemoteConfigProvider {
        FirebaseRemoteConfigManager* m = nullptr;
        void Initialize(std::function<void()> ok, std::function<void()>) override { m->PanicLoad(ok); }
        std::optional<std::string> GetValueForKey(const std::string& key) override {
            return m->GetValueForKey(key);
        }
    };
    auto* panic = go->AddComponent<PanicProvider>();
    // Must be set before the controller starts, because both overrides go through this pointer.
    panic->m = manager;
    controller->provider = panic;
    log.clear();
    bool done = false;
    controller->Initialize([&] { done = true; }, nullptr);
    // Checked without running a frame: the chain from the controller through PanicLoad and back
    // completes within the call.
    EXPECT_TRUE(done);
    EXPECT_TRUE(log.contains("[RemoteConfig] Received empty or null data for key: DevToolsConfig"));
    EXPECT_TRUE(log.contains("[RemoteConfig] Received empty or null data for key: AdsConfig"));
    EXPECT_TRUE(config->configData.skipTask);
    EXPECT_FALSE(config->Inited());
}

TEST_F(RemoteConfigStartupTest, FirstSessionAndRetentionDay) {
    // The steps wait for the clock, which the login provides.
    EXPECT_EQ(manager->firstSessionTimestampInt, 0);
    auto* clock = engine::GameObject::Create("Clock")->AddComponent<frameworktest::FakeTimeProvider>();
    tolvanne::UnifiedTimeController::Initialize(clock);
    e.RunFrames(2);
    EXPECT_EQ(manager->firstSessionTimestampInt, kNow);
    // The time is saved as well as held in the field, which is what lets a later manager find it.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(FirebaseRemoteConfigManager::FIRST_SESSION_TIMESTAMP_KEY), kNow);
    EXPECT_EQ(manager->GetRetentionDay(), 0);
    EXPECT_EQ(properties["is_spender"], "false");
    EXPECT_EQ(properties["retention_day"], "0");
    // A later run, three days on, keeps the first session.
    e.clock().setUtcSeconds(kNow + 3 * 86400 + 5);
    // A second manager plays the later run and takes the first session from the preferences. The
    // clock is 3 * 86400 + 5 = 259205 s further on, which makes three whole days; the extra 5 s
    // don't add another.
    auto* later = engine::GameObject::Create("Later")->AddComponent<FirebaseRemoteConfigManager>();
    e.RunFrames(2);
    EXPECT_EQ(later->firstSessionTimestampInt, kNow);
    EXPECT_EQ(later->currentTimeStampInt, kNow + 3 * 86400 + 5);
    EXPECT_EQ(later->GetRetentionDay(), 3);
    EXPECT_EQ(properties["retention_day"], "3");
    // The controller is process-wide and the clock object belongs to this test's engine, so it is
    // detached before the engine goes away.
    tolvanne::UnifiedTimeController::Initialize(nullptr);
}

}  // namespace
