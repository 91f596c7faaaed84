// Analytics over the platform stand-in: consent followed for the whole run, parameter kinds,
// once-per-install events, the events file, the app instance id, a missing implementation.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/analytics/AnalyticsClass.h"
#include "engine/analytics/AnalyticsEventFile.h"
#include "engine/diag/Debug.h"
#include "engine/io/PlayerPrefs.h"
#include "services/bridges/BridgesTestSupport.h"
#include "services/bridges/native/AndroidFirebase.h"
#include "services/bridges/services/FirebaseService.h"
#include "services/json/Json.h"
#include "services/properties/Exceptions.h"
#include "services/utilities/TypeRegistrar.h"

using namespace bridgestest;
using Palvorn::Firebase::AndroidFirebase;
using Palvorn::Firebase::EventParameters;

namespace {

// The service is created but neither added to the lookup nor initialised; a test that needs it
// does both, while others drive AndroidFirebase directly.
class AnalyticsBridgeTest : public BridgesTest {
protected:
    // Each line of the file is one JSON object. A file that was never created gives an empty list,
    // and a half-written line makes parse throw.
    std::vector<nlohmann::json> FileLines() const {
        engine::AnalyticsEventFile::Flush();  // the lines are written on the file's thread
        std::vector<nlohmann::json> out;
        std::ifstream in(folders.DataFile(engine::AnalyticsClass::EventsFileName));
        for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l));
        return out;
    }
    std::shared_ptr<Palvorn::Firebase::FirebaseService> service =
        std::make_shared<Palvorn::Firebase::FirebaseService>();
};

// One run of the bridge: the consent it finds at start, the changes that follow and the setConsent
// arguments expected from both together.
struct ConsentCase {
    const char* name;
    ConsentStatus atStart;
    std::vector<ConsentStatus> later;     // analytics changes during the run
    std::vector<std::string> setConsent;  // the platform calls, in order
};

// A granted or denied status becomes one setConsent call with "true" or "false", at start and at
// each change; Unknown makes no call. Denied at start, then granted, then denied therefore gives
// "false", "true", "false".
TEST_F(AnalyticsBridgeTest, ConsentIsAppliedAtStartAndEveryLaterDecisionIsPassedOn) {
    const ConsentCase cases[] = {
        {"undecided, then denied", ConsentStatus::Unknown, {ConsentStatus::Denied}, {"false"}},
        {"undecided stays silent", ConsentStatus::Unknown, {}, {}},
        // A consent withdrawn later in the run stops collection too.
        {"granted, then withdrawn", ConsentStatus::Granted, {ConsentStatus::Denied}, {"true", "false"}},
        {"denied, then granted, then denied",
         ConsentStatus::Denied,
         {ConsentStatus::Granted, ConsentStatus::Denied},
         {"false", "true", "false"}},
        {"a change back to unknown is ignored", ConsentStatus::Granted, {ConsentStatus::Unknown}, {"true"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset drops the calls recorded by the case before, so the counts start from zero. It
        // also removes the platform classes, which is why they are registered again before the
        // bridge is initialised.
        engine::NativeBridge::Reset();
        engine::NativeDevice::RegisterPlatformClasses();
        // Written straight into the map, so no change is announced and the bridge has to read the
        // status itself during Initialize.
        consent->statuses = {{ConsentType::Analytics, c.atStart}};
        AndroidFirebase firebase;
        firebase.Initialize();
        // Other types never reach the analytics switch.
        consent->SetConsentStatus(ConsentType::AdvertisingIdentifier, ConsentStatus::Denied);
        for (ConsentStatus s : c.later) consent->SetConsentStatus(ConsentType::Analytics, s);
        std::vector<std::string> calls;
        // The first argument of the platform call is the switch, recorded as text.
        for (const auto& args : CallsOf("setConsent")) calls.push_back(args.at(0));
        EXPECT_EQ(calls, c.setConsent);
        firebase.Deinitialize();
        // After its teardown the bridge no longer listens.
        consent->SetConsentStatus(ConsentType::Analytics, ConsentStatus::Granted);
        // The count must stay as it was, although a grant was announced just before.
        EXPECT_EQ(CallsOf("setConsent").size(), c.setConsent.size());
    }
}

// Three events meet three consent states. Undecided lets the event through with a null consent,
// granted writes it with true, and denied keeps it out of the file: two written, one dropped.
TEST_F(AnalyticsBridgeTest, EventsFollowTheLastConsentCallIntoTheFile) {
    lookup.Add(service);
    service->Initialize();
    service->LogEvent("before_consent");
    consent->SetConsentStatus(ConsentType::Analytics, ConsentStatus::Granted);
    // Set before the second event, so the user id and the property show up on that event's line.
    service->SetUserId("player-7");
    service->SetUserPropertyString("tier", "gold");
    service->LogEvent("granted", EventParameters{{"level", std::int32_t{3}}});
    consent->SetConsentStatus(ConsentType::Analytics, ConsentStatus::Denied);
    service->LogEvent("after_withdrawal");

    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "before_consent");
    EXPECT_TRUE(lines[0]["consent"].is_null());
    EXPECT_EQ(lines[1]["name"], "granted");
    EXPECT_EQ(lines[1]["consent"], true);
    EXPECT_EQ(lines[1]["userId"], "player-7");
    EXPECT_EQ(lines[1]["userProperties"]["tier"], "gold");
    EXPECT_EQ(lines[1]["channel"], "analytics");
    EXPECT_TRUE(lines[1]["deviceTimeMillis"].is_number());
    const auto state = engine::AnalyticsClass::Snapshot();
    EXPECT_EQ(state.written, 2);
    EXPECT_EQ(state.dropped, 1);
    // A dropped event still appears among the recent ones, marked as not written.
    EXPECT_EQ(state.recent.back()["written"], false);
}

// Ten parameters go in: six kinds are stored as values, the empty one is kept as a null, and the
// two unsigned kinds and the date are left out.
TEST_F(AnalyticsBridgeTest, ParameterKindsTheBundleDoesNotTakeAreLeftOut) {
    const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1766860000));
    const EventParameters parameters = {
        {"text", std::string("a")},
        {"flag", true},
        {"int", std::int32_t{-4}},
        {"long", std::int64_t{1} << 40},
        {"float", 0.5f},
        {"double", 2.25},
        {"nothing", std::monostate{}},
        {"unsigned", std::uint32_t{7}},
        {"unsigned64", std::uint64_t{8}},
        {"date", when},
    };
    const engine::JavaBundle bundle = AndroidFirebase::ToBundle(parameters);
    EXPECT_EQ(bundle.values.size(), 6u);
    // A null is listed apart from the values, so the key is still known to the bundle and reaches
    // the file.
    EXPECT_EQ(bundle.nulls, std::vector<std::string>{"nothing"});
    for (const char* left : {"unsigned", "unsigned64", "date"})
        EXPECT_FALSE(bundle.values.count(left)) << left;

    lookup.Add(service);
    service->Initialize();
    service->LogEvent("kinds", parameters);
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 1u);
    const auto& p = lines[0]["parameters"];
    // Seven entries, the six values plus the null one, which the file shows with type string and a
    // null value.
    const std::map<std::string, std::string> types = {
        {"text", "string"}, {"flag", "bool"},     {"int", "int"},       {"long", "long"},
        {"float", "float"}, {"double", "double"}, {"nothing", "string"}};
    EXPECT_EQ(p.size(), types.size());
    for (const auto& [k, t] : types) EXPECT_EQ(p[k]["type"], t) << k;
    // Two to the power of 40 does not fit in 32 bits, so a long narrowed on its way to the file
    // would show here.
    EXPECT_EQ(p["long"]["value"], std::int64_t{1} << 40);
    EXPECT_TRUE(p["nothing"]["value"].is_null());
}

// The first run sends tutorial_done once and first_purchase once, the second run sends nothing:
// two calls in all. The native bridge is not reset in between, so its record covers both runs.
TEST_F(AnalyticsBridgeTest, AnEventOnceIsSentOncePerInstallAcrossRuns) {
    {
        // The inner scope ends the first bridge, so nothing it remembers in memory can help the
        // second one.
        AndroidFirebase firebase;
        firebase.Initialize();
        firebase.LogEventOnce("tutorial_done");
        firebase.LogEventOnce("tutorial_done");
        firebase.LogEventOnce("first_purchase");
    }
    // The next run: the preference store reopened, a new bridge.
    engine::PlayerPrefs::Close();
    // Opening the store again from the same folder makes the second run depend on what was saved,
    // not on values still in memory.
    engine::PlayerPrefs::Open(folders.dataPath());
    AndroidFirebase firebase;
    firebase.Initialize();
    firebase.LogEventOnce("tutorial_done");
    EXPECT_EQ(CallsOf("logEvent").size(), 2u);
    // The mark for a sent event is the number 1 under a key derived from the event name.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(AndroidFirebase::TrackedEventKey("tutorial_done")), 1);
}

TEST_F(AnalyticsBridgeTest, AnUnwritableFileIsLoggedOnceAndEventsStayCounted) {
    // With a folder in the place of the events file, opening it for writing fails for every event.
    std::filesystem::create_directories(
        folders.DataFile(engine::AnalyticsClass::EventsFileName));  // a folder
    int lines = 0;
    // The listener refers to the local counter, so it has to be removed before the test ends. The
    // comparison adds 1 for a matching message and 0 for others.
    const int listener = engine::Debug::AddListener([&](const engine::LogEntry& e) {
        lines += e.message.find("Analytics: cannot write") != std::string::npos;
    });
    AndroidFirebase firebase;
    firebase.Initialize();
    firebase.LogEvent("one");
    firebase.LogEvent("two");
    // Flushing before the listener goes and before the counter is read; otherwise a late failure
    // could be missed or still be adding to the count.
    engine::AnalyticsEventFile::Flush();  // the failures are heard on the file's thread
    engine::Debug::RemoveListener(listener);
    // Two events fail but one message is logged, so a broken file does not fill the log.
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(engine::AnalyticsClass::Snapshot().recent.size(), 2u);
    EXPECT_EQ(engine::AnalyticsClass::Snapshot().written, 0);
}

// The id passes two stages: background work produces it, then the main-thread queue hands it to
// the service. The test looks after each stage, and the id stays empty until the second.
TEST_F(AnalyticsBridgeTest, TheAppInstanceIdArrivesOnTheMainThreadAndIsKeptPerInstall) {
    lookup.Add(service);
    service->Initialize();
    EXPECT_EQ(service->AppInstanceId(), "");
    // Waits for the background work alone and does not run the queue, unlike Settle.
    ASSERT_TRUE(engine::NativeBridge::WaitForWorkInFlight(std::chrono::seconds(5)));
    EXPECT_EQ(service->AppInstanceId(), "");  // still on the main thread's queue
    Settle();
    const std::string id = service->AppInstanceId();
    EXPECT_EQ(id.size(), 32u);
    // Reset clears the in-memory state, so getting the same id again means it was stored with the
    // install.
    engine::AnalyticsClass::Reset();  // a new run reads the same file
    EXPECT_EQ(engine::AnalyticsClass::AppInstanceId(), id);
}

// Registered below as an interface with no class behind it, so a search for an implementation must
// come back empty.
class ImplementationlessContract {
public:
    virtual ~ImplementationlessContract() = default;
};

TEST_F(AnalyticsBridgeTest, AContractWithoutImplementationRaisesItsErrorOrLogsIt) {
    Palvorn::Utilities::ReflectionUtility::AddModule(
        "BridgesTests", [](Palvorn::Utilities::TypeRegistrar& r) {
            r.Interface<ImplementationlessContract>("BridgesTests.ImplementationlessContract");
        });
    using Palvorn::Firebase::CreateFirstImplementation;
    using Palvorn::Utilities::Exceptions;
    // Without any configuration a missing implementation throws.
    Exceptions::Initialize(nullptr);
    EXPECT_THROW(CreateFirstImplementation<ImplementationlessContract>("No Firebase implementation found."),
                 std::runtime_error);
    // With throwExceptions set to the text "false", the same error goes to the WouldThrow event
    // and the caller gets a null pointer.
    Exceptions::Initialize(
        Palvorn::Serialization::Json::GetPropertyTreeFromJson(R"({"throwExceptions":"false"})"));
    std::string reported;
    const auto token = Exceptions::WouldThrow.Add([&](const std::exception& e) { reported = e.what(); });
    EXPECT_EQ(CreateFirstImplementation<ImplementationlessContract>("No Firebase implementation found."),
              nullptr);
    // The handler writes to a local string, so it must not stay on this static event after the
    // test.
    Exceptions::WouldThrow.Remove(token);
    EXPECT_EQ(reported, "No Firebase implementation found.");
    // The setting is static and outlives the test; going back to no configuration restores
    // throwing for whatever runs next.
    Exceptions::Initialize(nullptr);

    // The registered platform is found, created once and kept.
    const auto first = Palvorn::Firebase::FirebaseWrapper::Firebase();
    EXPECT_NE(std::dynamic_pointer_cast<AndroidFirebase>(first), nullptr);
    // The same pointer on a second call shows the instance is cached; the fixture's
    // FirebaseWrapper::Reset clears it between tests.
    EXPECT_EQ(Palvorn::Firebase::FirebaseWrapper::Firebase(), first);
    EXPECT_TRUE(log.contains("Created: Palvorn.Firebase.AndroidFirebase"));
}

// Covers two ways for a call to go nowhere: the bridge was not initialised, or the platform class
// behind it cannot be found. Each leaves a log line, and an exception would fail the test.
TEST_F(AnalyticsBridgeTest, CallsBeforeInitializationAndAMissingPlatformClassAreLoggedNotThrown) {
    AndroidFirebase firebase;
    firebase.LogEvent("early");
    EXPECT_TRUE(log.contains("AndroidFirebase logEvent called before initialization; ignored."));
    // Undoes the class registration made by the fixture, before the bridge first looks for its
    // class.
    engine::NativeBridge::Reset();  // the platform has no analytics class
    firebase.Initialize();
    firebase.LogEvent("lost");
    EXPECT_TRUE(log.contains("ClassNotFoundException: com.brevant.sdk.firebase.core.Analytics"));
}

}  // namespace
