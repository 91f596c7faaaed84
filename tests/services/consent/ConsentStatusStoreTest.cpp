// The status controller and its stores: the preference store's keys and durability, the
// advertising identifier's status rule, the bounded wait for the device, and the data-service
// store over a test double of the data role.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "engine/io/PlayerPrefs.h"
#include "services/ServiceCoreTestSupport.h"
#include "services/consent/ConsentStatusController.h"
#include "services/consent/ConsentTestSupport.h"
#include "services/consent/DataServiceConsentStatusData.h"
#include "services/consent/PlayerPrefsConsentStatusData.h"
#include "services/core/roles/IDataService.h"
#include "services/properties/Exceptions.h"
#include "services/properties/SmartProperty.h"

using namespace consenttest;

namespace {

// The controller creates its store from this name, so it must match the registered type name
// exactly.
constexpr const char* kPrefsStore = "Palvorn.Consent.PlayerPrefsConsentStatusData";

class ConsentStatusStoreTest : public ::testing::Test {
protected:
    // The types are registered before any controller is built, since a controller looks up its
    // store by name while it is constructed.
    ConsentStatusStoreTest() {
        RegisterTestTypes();
        lookup.Add(advertisingId);
    }
    // Declared first, so the folder is in place before the other members and goes away after them.
    servicecoretest::ConfigFolders folders;  // a preference store of its own
    servicecoretest::CapturedLog log;
    Palvorn::ServiceLookup::Scope lookup;
    std::shared_ptr<ManualAdvertisingIdService> advertisingId =
        std::make_shared<ManualAdvertisingIdService>();
};

TEST_F(ConsentStatusStoreTest, ThePreferenceStoreKeepsIntegersUnderThePrefixedTypeName) {
    PlayerPrefsConsentStatusData store;
    for (ConsentType t : SingleConsentTypes) EXPECT_EQ(store.GetConsentStatus(t), ConsentStatus::Unknown);
    store.SetConsentStatus(ConsentType::Analytics, ConsentStatus::Granted);
    store.SetConsentStatus(ConsentType::Over16YearsOld, ConsentStatus::Denied);
    // The key is the prefix plus the type's printed name, and the value is the status number:
    // Granted is 1 and Denied is 2. The default of -1 tells a missing key from a stored one.
    // Renaming a type or renumbering the statuses would make choices saved earlier unreadable or
    // wrong.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("consent_status_Analytics", -1), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("consent_status_Over16YearsOld", -1), 2);
    EXPECT_EQ(store.GetConsentStatus(ConsentType::Analytics), ConsentStatus::Granted);
    EXPECT_TRUE(store.WaitForInitialization().IsCompleted());
    EXPECT_TRUE(store.SaveConsentStatuses().Result());
}

TEST_F(ConsentStatusStoreTest, AStatusSurvivesAProcessKilledRightAfterTheSet) {
    // Closed before the fork so that parent and child do not share one open preference store. Each
    // opens the folder for itself afterwards.
    engine::PlayerPrefs::Close();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::PlayerPrefs::Open(folders.dataPath());
        // SIGKILL runs no destructors, exit handlers or buffered writes, so the status survives
        // only if the set itself has already handed it to the system. This covers the death of the
        // process, not a loss of power.
        PlayerPrefsConsentStatusData().SetConsentStatus(ConsentType::PrivacyPolicy, ConsentStatus::Granted);
        ::kill(::getpid(), SIGKILL);  // no save, no close
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Makes sure the child died from the signal. A normal exit could have flushed the value and
    // would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status));
    engine::PlayerPrefs::Open(folders.dataPath());
    EXPECT_EQ(PlayerPrefsConsentStatusData().GetConsentStatus(ConsentType::PrivacyPolicy),
              ConsentStatus::Granted);
}

TEST_F(ConsentStatusStoreTest, TheAdvertisingIdentifierIsDeniedWhenTheDeviceOrTheStoredChoiceSaysSo) {
    struct Case {
        ConsentStatus device, stored, expected;
    };
    // Denied on either side wins over Granted on the other. With Granted on the device and no
    // stored choice, the device's status is the answer.
    const Case cases[] = {
        {ConsentStatus::Unknown, ConsentStatus::Unknown, ConsentStatus::Unknown},
        {ConsentStatus::Granted, ConsentStatus::Unknown, ConsentStatus::Granted},
        {ConsentStatus::Granted, ConsentStatus::Granted, ConsentStatus::Granted},
        {ConsentStatus::Granted, ConsentStatus::Denied, ConsentStatus::Denied},
        {ConsentStatus::Denied, ConsentStatus::Granted, ConsentStatus::Denied},
        {ConsentStatus::Unknown, ConsentStatus::Denied, ConsentStatus::Denied},
    };
    ConsentStatusController controller(kPrefsStore);
    for (const auto& c : cases) {
        // The field is set directly and not through Answer, so no change event takes part and the
        // read must consult the device's cached status each time.
        advertisingId->cached = c.device;
        controller.SetConsentStatus(ConsentType::AdvertisingIdentifier, c.stored);
        // The store keeps the choice as it was given, and the two are combined only on reading.
        // With the device Denied and the choice Granted, the preference holds 1 while the
        // controller reports Denied.
        EXPECT_EQ(engine::PlayerPrefs::GetInt("consent_status_AdvertisingIdentifier"),
                  static_cast<int>(c.stored));
        EXPECT_EQ(controller.GetConsentStatus(ConsentType::AdvertisingIdentifier), c.expected)
            << ToString(c.device) << " / " << ToString(c.stored);
    }
}

TEST_F(ConsentStatusStoreTest, TheDevicesStatusChangesReachTheControllersListeners) {
    ConsentStatusController controller(kPrefsStore);
    std::vector<std::pair<ConsentType, ConsentStatus>> seen;
    controller.ConsentStatusChanged.Add([&](ConsentType t, ConsentStatus s) { seen.emplace_back(t, s); });
    // The device's event carries only a status, and the controller adds the type before passing it
    // on. The double begins at Unknown, so Denied counts as a change.
    advertisingId->Answer(ConsentStatus::Denied);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(ConsentType::AdvertisingIdentifier, ConsentStatus::Denied));
}

TEST_F(ConsentStatusStoreTest, ASilentDeviceHoldsTheWaitOnlyUntilTheBoundAndALateAnswerStillCounts) {
    ConsentStatusController controller(kPrefsStore, 2.5f);
    std::function<void()> fire;
    float seconds = 0;
    // Takes the place of the engine's timer and keeps the callback, so the test decides when the
    // bound is reached without any time passing.
    controller.SetTimer([&](std::function<void()> callback, float s) {
        fire = std::move(callback);
        seconds = s;
    });
    auto wait = controller.WaitForInitialization();
    EXPECT_FALSE(wait.IsCompleted());
    ASSERT_TRUE(fire);
    EXPECT_FLOAT_EQ(seconds, 2.5f);
    // Reaching the bound completes the wait but decides nothing: the status stays Unknown and one
    // warning is logged.
    fire();
    EXPECT_TRUE(wait.IsCompleted());
    EXPECT_TRUE(
        log.contains("ConsentStatusController no advertising identifier answer within 2.5 s. Going on with "
                     "'AdvertisingIdentifier' status 'Unknown'."));
    EXPECT_EQ(controller.GetConsentStatus(ConsentType::AdvertisingIdentifier), ConsentStatus::Unknown);

    // The request stays pending for the next caller, and the late answer applies as usual.
    auto second = controller.WaitForInitialization();
    // The double counts a fetch only when it creates a request, so 1 shows that the time-out did
    // not discard the first one.
    EXPECT_EQ(advertisingId->fetches, 1);
    advertisingId->Answer(ConsentStatus::Denied);
    EXPECT_TRUE(second.IsCompleted());
    EXPECT_EQ(controller.GetConsentStatus(ConsentType::AdvertisingIdentifier), ConsentStatus::Denied);
    // The variable now holds the second wait's callback, which replaced the first. That wait is
    // already complete, so running it must not log another warning, and the count stays at the one
    // from the first bound.
    fire();  // the second bound after the answer changes nothing
    EXPECT_EQ(log.count(Palvorn::FilteredLogger::Severity::Warning), 1u);
}

TEST_F(ConsentStatusStoreTest, TheEnginesRealTimeBoundsTheWaitWithoutATimerSet) {
    engine::Engine engine;
    ConsentStatusController controller(kPrefsStore, 1.0f);
    auto wait = controller.WaitForInitialization();
    // The bound is 1 second, so the counts rely on 30 frames taking less than that and 70 frames
    // reaching it. A different frame step would need other counts.
    engine.RunFrames(30);
    EXPECT_FALSE(wait.IsCompleted());
    engine.RunFrames(40);
    EXPECT_TRUE(wait.IsCompleted());
}

TEST_F(ConsentStatusStoreTest, WithoutAStoreWaitsStillCompleteReadsAreUnknownAndSavesFail) {
    ConsentStatusController controller("No.Such.Store");
    EXPECT_TRUE(log.contains("ConsentStatusController could not create instance of 'No.Such.Store'."));
    auto wait = controller.WaitForInitialization();
    // A missing store does not shorten the wait, since the device's answer is still needed for the
    // advertising identifier.
    EXPECT_FALSE(wait.IsCompleted());  // after the device
    advertisingId->Answer(ConsentStatus::Granted);
    EXPECT_TRUE(wait.IsCompleted());
    // With no store this status is dropped, so Analytics reads Unknown below. The advertising
    // identifier still reads Granted because its status comes from the device.
    controller.SetConsentStatus(ConsentType::Analytics, ConsentStatus::Granted);
    EXPECT_EQ(controller.GetConsentStatus(ConsentType::Analytics), ConsentStatus::Unknown);
    EXPECT_EQ(controller.GetConsentStatus(ConsentType::AdvertisingIdentifier), ConsentStatus::Granted);
    EXPECT_FALSE(controller.SaveConsentStatuses().Result());
}

// The data role as far as the store uses it.
class FakeDataService : public Palvorn::CoreService, public virtual Palvorn::IDataService {
public:
    // Holds one status. SetValue stores it without raising the change event and untyped writes are
    // refused, so a status can arrive only through the typed SetValue.
    class Property : public Palvorn::ISmartProperty<ConsentStatus> {
    public:
        std::string ToString() const override { return Palvorn::Consent::ToString(value); }
        Palvorn::Utilities::Instance UntypedValue() const override {
            return Palvorn::Utilities::Instance::Box(value);
        }
        bool SetUntypedValue(const Palvorn::Utilities::Instance&) override { return false; }
        engine::Event<Palvorn::ISmartProperty<>&>& ValueChangedUntyped() override { return changed; }
        const ConsentStatus& Value() const override { return value; }
        void SetValue(ConsentStatus v) override { value = v; }
        ConsentStatus value = ConsentStatus::Unknown;
        engine::Event<Palvorn::ISmartProperty<>&> changed;
    };
    std::string DefaultLocalContainerKey() const override { return containerKey; }
    // Only the default container can be ready. Any other key counts as not initialized, whatever
    // the flag says.
    bool IsContainerInitialized(const std::string& key) const override {
        return key == containerKey && ready;
    }
    Palvorn::AtomicEvent<std::string>& ContainerInitializationSucceeded() override { return initialized; }
    std::shared_ptr<Palvorn::ISmartProperty<>> GetProperty(const std::string& key,
                                                           const Palvorn::Utilities::Instance&,
                                                           const std::string& container) override {
        // Keyed by container and key, such as "local/consent_status_Profiling". The property is
        // created on the first request and shared from then on, so the test can inspect the object
        // the store wrote to.
        auto& p = properties[container + "/" + key];
        if (!p) p = std::make_shared<Property>();
        return p;
    }
    void Save(const std::string& container, std::function<void(const std::string&, bool)> callback) override {
        saved.push_back(container);
        // The callback runs before Save returns, so the store's save task is complete as soon as
        // the caller has it.
        callback(container, saveSucceeds);
    }
    std::string containerKey = "local";
    bool ready = true;
    bool saveSucceeds = true;
    std::vector<std::string> saved;
    std::map<std::string, std::shared_ptr<Property>> properties;
    Palvorn::AtomicEvent<std::string> initialized;

protected:
    void InitializeService() override {}
    void DeinitializeService() override {}
};

TEST_F(ConsentStatusStoreTest, TheDataServiceStoreKeepsStatusesInTheDefaultLocalContainer) {
    auto data = std::make_shared<FakeDataService>();
    lookup.Add(data);
    DataServiceConsentStatusData store;
    store.SetConsentStatus(ConsentType::Profiling, ConsentStatus::Denied);
    EXPECT_EQ(data->properties.at("local/consent_status_Profiling")->value, ConsentStatus::Denied);
    EXPECT_EQ(store.GetConsentStatus(ConsentType::Profiling), ConsentStatus::Denied);
    data->saveSucceeds = false;
    // The flag handed to the callback becomes the task's result, so a failed save is reported as
    // false and not as an exception.
    EXPECT_FALSE(store.SaveConsentStatuses().Result());
    EXPECT_THAT(data->saved, ::testing::ElementsAre("local"));
}

TEST_F(ConsentStatusStoreTest, TheDataServiceStoreWaitsForItsOwnContainer) {
    auto data = std::make_shared<FakeDataService>();
    data->ready = false;
    lookup.Add(data);
    DataServiceConsentStatusData store;
    auto wait = store.WaitForInitialization();
    // The event names the container that became ready. One for another container must not end the
    // wait.
    data->initialized("cloud");
    EXPECT_FALSE(wait.IsCompleted());
    data->initialized("local");
    EXPECT_TRUE(wait.IsCompleted());
    // The store removes its handler once the wait is over, so nothing is left behind in the data
    // service.
    EXPECT_TRUE(data->initialized.empty());
}

TEST_F(ConsentStatusStoreTest, TheDataServiceStoreValidatesBeforeEachUse) {
    auto data = std::make_shared<FakeDataService>();
    data->containerKey.clear();
    lookup.Add(data);
    DataServiceConsentStatusData store;
    store.SetConsentStatus(ConsentType::Analytics, ConsentStatus::Granted);
    EXPECT_EQ(store.GetConsentStatus(ConsentType::Analytics), ConsentStatus::Unknown);
    // GetProperty creates an entry on first request, so an empty map shows that neither the set
    // nor the read got as far as the data service.
    EXPECT_TRUE(data->properties.empty());
    EXPECT_TRUE(
        log.contains("DataServiceConsentStatusData requires 'DefaultLocalContainerKey' to be set. "
                     "Setting/Getting status of consents will not work."));

    // The role disappears after the store was built. The store looks it up again on each use, so
    // the read ends in a message and Unknown instead of using the service it found earlier.
    lookup.Remove(data);
    log.Clear();
    EXPECT_EQ(store.GetConsentStatus(ConsentType::Analytics), ConsentStatus::Unknown);
    EXPECT_TRUE(
        log.contains("IDataService not found. Make sure Data module is installed when using "
                     "'DataServiceConsentStatusData'."));
}

TEST_F(ConsentStatusStoreTest, TheDataServiceStoreWithoutADataRoleReportsTheMissingModule) {
    // Only reported while the diagnostics do not raise; raised once they do.
    using Palvorn::Utilities::Exceptions;
    const auto quiet = ConfigFrom("{\"throwExceptions\":\"false\"}");
    Exceptions::Initialize(quiet);
    // Must exist before the store is built, because the missing module is reported from the
    // constructor.
    engine::LogCapture console;
    DataServiceConsentStatusData reported;
    EXPECT_TRUE(
        console.contains("Exception has not been thrown! DataServiceConsentStatusData requires Data module "
                         "that is not installed."));
    // Initializing without a configuration switches to raising, so the same construction now
    // throws.
    Exceptions::Initialize(nullptr);
    EXPECT_THROW(DataServiceConsentStatusData(), std::runtime_error);
    // The setting is shared by the whole process. Left on raising, it would make later tests throw
    // where they expect a log message.
    Exceptions::Initialize(quiet);  // back to the process's default: report only
    Exceptions::Deinitialize();
}

}  // namespace
