// The consent service: its view records, asks, status changes and saves, the management view,
// a missing section and a restart.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "services/ServiceCoreTestSupport.h"
#include "services/consent/ConsentService.h"
#include "services/consent/ConsentTestSupport.h"
#include "services/core/model/ICoreServiceBase.h"

using namespace consenttest;
using ::testing::ElementsAre;

namespace {

// Builds one element of the consentTypeViewConfigurations array as JSON text. The type is written
// as its integer mask, so Row(3, ...) gives one view both PrivacyPolicy (1) and Analytics (2). The
// view name is not escaped, so it must not hold quotes or backslashes.
std::string Row(int type, const std::string& view, bool automatic) {
    return "{\"consentType\":" + std::to_string(type) + ",\"consentViewTypeName\":\"" + view +
           "\",\"askForConsentAutomatically\":" + (automatic ? "true" : "false") + "}";
}

class ConsentServiceTest : public ::testing::Test {
protected:
    // The view scripts, supported masks, stored values and save count are static and outlive a
    // test, so they are cleared here before each one. The device double is registered before Start
    // creates the service.
    ConsentServiceTest() {
        RegisterTestTypes();
        ViewA::Reset();
        ViewB::Reset();
        CountingStore::Values().clear();
        CountingStore::Saves() = 0;
        lookup.Add(advertisingId);
        // Answer raises its event only when the status differs from the cached one, so beginning
        // at Granted keeps the Granted answers given by Ask out of events.
        advertisingId->cached = ConsentStatus::Granted;  // answers raise no change unless a case says
    }
    // The service is null until a test creates it. This body runs before the members are
    // destroyed, so the lookup, the device double and the engine still exist while the service
    // shuts down.
    ~ConsentServiceTest() override {
        if (service) static_cast<Palvorn::ICoreServiceBase&>(*service).Deinitialize();
    }

    // Rows without automatic asking unless given; the counting store.
    void Start(const std::string& rows, const std::string& extra = "",
               const std::string& store = "ConsentTests.CountingStore") {
        // With no rows the array key is left out instead of being written empty. The extra text
        // follows the store name directly, so it has to begin with its own comma.
        lookup.SetConfig(ConfigFrom(
            "{\"consent\":{" + (rows.empty() ? "" : "\"consentTypeViewConfigurations\":[" + rows + "],") +
            "\"consentStatusDataTypeName\":\"" + store + "\"" + extra + "}}"));
        // A second Start in one test replaces the service, so the test deinitializes the first one
        // beforehand. The events list is not cleared and goes on collecting across both.
        service = std::make_shared<ConsentService>();
        static_cast<Palvorn::ICoreServiceBase&>(*service).Initialize();
        // The listener is added after Initialize, so a change raised while initializing would not
        // be recorded.
        service->ConsentStatusChanged().Add(
            [this](ConsentType t, ConsentStatus s) { events.push_back(ToString(t) + "=" + ToString(s)); });
    }
    // The ask first waits for the device, and Answer releases that wait. Everything after it must
    // finish inside the Answer call, with no frames run, so this helper suits only views that do
    // not hold their answers.
    ConsentViewResult Ask(ConsentType type) {
        auto task = service->AskForConsentAsync(type);
        advertisingId->Answer(ConsentStatus::Granted);
        EXPECT_TRUE(task.IsCompleted());
        return task.Result();
    }

    // Declared first, so it is built before the configuration and the service and destroyed after
    // them.
    engine::Engine engine_;  // configuration nodes are engine assets
    servicecoretest::CapturedLog log;
    Palvorn::ServiceLookup::Scope lookup;
    std::shared_ptr<ManualAdvertisingIdService> advertisingId =
        std::make_shared<ManualAdvertisingIdService>();
    std::shared_ptr<ConsentService> service;
    std::vector<std::string> events;
};

// The order comes from the values and not from how the mask was written: Over16YearsOld |
// PrivacyPolicy prints PrivacyPolicy first. All has no text of its own and prints its five
// members, while None prints its name. The expected log messages below rely on this form.
TEST(ConsentTypeText, SingleTypesPrintTheirNameAndMasksTheirMembersInValueOrder) {
    const std::pair<ConsentType, const char*> cases[] = {
        {ConsentType::None, "None"},
        {ConsentType::Analytics, "Analytics"},
        {ConsentType::Over16YearsOld | ConsentType::PrivacyPolicy, "PrivacyPolicy, Over16YearsOld"},
        {ConsentType::All, "PrivacyPolicy, Analytics, Profiling, AdvertisingIdentifier, Over16YearsOld"},
    };
    for (const auto& [type, text] : cases) EXPECT_EQ(ToString(type), text);
}

TEST_F(ConsentServiceTest, RowsOfOneViewMergeAndViewsAreOrderedByTheAskingPriority) {
    // The rows for 1 and 2 merge into one ViewA entry with mask 3, and 8 becomes the ViewB entry.
    // The rows for 4 and 16 add nothing, which leaves 1 | 2 | 8 = 11 as the supported mask. The
    // row for 8 stands first, so the checked order cannot simply be that of the configuration.
    Start(Row(8, "ConsentTests.ViewB", false) + "," + Row(1, "ConsentTests.ViewA", false) + "," +
          Row(2, "ConsentTests.ViewA", false) + "," + Row(4, "", false) + "," +
          Row(16, "No.Such.View", false));
    ASSERT_EQ(service->ViewsInfo().size(), 2u);
    EXPECT_EQ(service->ViewsInfo()[0].consentViewType->FullName(), "ConsentTests.ViewA");
    EXPECT_EQ(service->ViewsInfo()[0].consentType, ConsentType::PrivacyPolicy | ConsentType::Analytics);
    EXPECT_EQ(service->ViewsInfo()[1].consentType, ConsentType::AdvertisingIdentifier);
    EXPECT_EQ(service->SupportedConsentTypes(),
              ConsentType::PrivacyPolicy | ConsentType::Analytics | ConsentType::AdvertisingIdentifier);
    EXPECT_TRUE(log.contains(
        "ConsentService consent view type 'No.Such.View' not found. Check 'ConsentConfigNode'."));

    // Asking for both runs the privacy view first.
    ASSERT_FALSE(Ask(ConsentType::AdvertisingIdentifier | ConsentType::PrivacyPolicy).IsFailed());
    EXPECT_EQ(ViewA::Script().shown.size(), 1u);
    EXPECT_EQ(ViewB::Script().shown.size(), 1u);
    // The message names the view's whole mask, so Analytics appears although only PrivacyPolicy
    // was asked of this view.
    EXPECT_TRUE(log.contains(
        "ConsentService AskForConsentAsync for type PrivacyPolicy, Analytics using view ViewA."));
}

TEST_F(ConsentServiceTest, ConfiguredNamesSelectOnlyRegisteredViewsAndStores) {
    // A registered type that is not a view, and a view named as the store.
    Start(Row(1, "Palvorn.Consent.PlayerPrefsConsentStatusData", false), "", "ConsentTests.ViewA");
    // Being registered is not enough: a view must implement IConsentView and a store
    // IConsentStatusData. The only row names a type of the wrong kind and is dropped, so no
    // consent type remains supported.
    EXPECT_EQ(service->SupportedConsentTypes(), ConsentType::None);
    EXPECT_TRUE(log.contains("consent view type 'Palvorn.Consent.PlayerPrefsConsentStatusData' not found"));
    EXPECT_TRUE(
        log.contains("ConsentStatusController could not create instance of 'ConsentTests.ViewA'. Consent "
                     "statuses won't be saved. Check 'ConsentConfigNode'"));
    // Without a store a save completes at once with false, so callers waiting on it are not left
    // hanging.
    auto save = service->Controller()->SaveConsentStatuses();
    ASSERT_TRUE(save.IsCompleted());
    EXPECT_FALSE(save.Result());
}

TEST_F(ConsentServiceTest, AViewIsAskedAboutAllItsTypesAndEveryChangeIsAnnouncedAndSavedOnce) {
    Start(Row(3, "ConsentTests.ViewA", false));
    // Written straight into the shared map, so no event is raised. The running service still sees
    // it, because the store reads the map on each call.
    CountingStore::Values()[ConsentType::PrivacyPolicy] = ConsentStatus::Granted;
    const auto result = Ask(ConsentType::Analytics);
    ASSERT_FALSE(result.IsFailed());
    ASSERT_EQ(ViewA::Script().shown.size(), 1u);
    // Only Analytics was asked, yet the view is shown both types of its row with the status each
    // has at that moment.
    EXPECT_THAT(ViewA::Script().shown[0],
                ElementsAre(ConsentState(ConsentType::PrivacyPolicy, ConsentStatus::Granted),
                            ConsentState(ConsentType::Analytics, ConsentStatus::Unknown)));
    // PrivacyPolicy came back unchanged: one event, one save.
    EXPECT_THAT(events, ElementsAre("Analytics=Granted"));
    EXPECT_EQ(CountingStore::Saves(), 1);
    EXPECT_EQ(service->GetConsentStatus(ConsentType::Analytics), ConsentStatus::Granted);

    // The same answers again change nothing: no event, no save.
    ASSERT_FALSE(Ask(ConsentType::PrivacyPolicy | ConsentType::Analytics).IsFailed());
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(CountingStore::Saves(), 1);
}

TEST_F(ConsentServiceTest, FailuresStoreNothing) {
    Start(Row(1, "ConsentTests.ViewA", false) + "," + Row(8, "ConsentTests.ViewB", false));
    struct Case {
        const char* name;
        ConsentType asked;
        std::function<void()> arrange;
        const char* error;
    };
    // The third case matters most: ViewA has already granted PrivacyPolicy when ViewB fails, and
    // that grant must be neither stored nor announced. Results may therefore be applied only after
    // the last view has answered.
    const Case cases[] = {
        {"unsupported type", ConsentType::Analytics, [] {},
         "Unable to ask for consent. Unsupported consent type."},
        {"view not covering its types", ConsentType::PrivacyPolicy,
         [] { ViewA::Supported() = ConsentType::Analytics; },
         "Configuration error. Invalid consent type for view."},
        {"second view failing", ConsentType::PrivacyPolicy | ConsentType::AdvertisingIdentifier,
         [] {
             ViewB::Script().answer = [](const auto&) { return ConsentViewResult::Failed("the user left"); };
         },
         "the user left"},
    };
    for (const auto& c : cases) {
        // A mask narrowed by one case would change the next: with ViewA still supporting only
        // Analytics, the third case would stop at the configuration error and never reach ViewB.
        ViewA::Reset();
        ViewB::Reset();
        c.arrange();
        const auto result = Ask(c.asked);
        EXPECT_TRUE(result.IsFailed()) << c.name;
        EXPECT_EQ(result.Error(), c.error) << c.name;
        EXPECT_FALSE(result.ConsentsStates().has_value()) << c.name;
        EXPECT_TRUE(events.empty()) << c.name;
        EXPECT_TRUE(CountingStore::Values().empty()) << c.name;
    }
    // The captured log is not cleared between cases, so the messages of all three can be checked
    // here.
    EXPECT_TRUE(
        log.contains("ConsentService AskForConsentAsync unable to ask for consent of type 'Analytics'. "
                     "Supported consent types are 'PrivacyPolicy, AdvertisingIdentifier'."));
    EXPECT_TRUE(log.contains("'ViewA' does not support consent types 'PrivacyPolicy'."));
    EXPECT_TRUE(log.contains("Result is an error: 'the user left'."));
}

TEST_F(ConsentServiceTest, AsksWaitForTheStoreAndTheDeviceAndNoneAsksNothing) {
    Start(Row(1, "ConsentTests.ViewA", false));
    // None needs no view, but the ask still waits for the device and then succeeds with an empty
    // list of states. It counts as in flight from the call until its task completes.
    auto task = service->AskForConsentAsync(ConsentType::None);
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_EQ(service->AsksInFlight(), 1);
    // Denied differs from the Granted set in the constructor, so this answer raises a change as
    // well as ending the wait.
    advertisingId->Answer(ConsentStatus::Denied);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.Result().ConsentsStates()->empty());
    EXPECT_TRUE(ViewA::Script().shown.empty());
    EXPECT_EQ(service->AsksInFlight(), 0);
    // The device's answer reaches listeners as the advertising identifier's status.
    EXPECT_THAT(events, ElementsAre("AdvertisingIdentifier=Denied"));
}

TEST_F(ConsentServiceTest, StatusesOfMasksAreRefusedAndSettingAMaskSetsEachTypeQuietly) {
    Start(Row(3, "ConsentTests.ViewA", false));
    // A mask can be set but not read. Setting 3 writes 1 and 2 separately into the store, without
    // the event and the save that an ask brings.
    service->SetConsentStatus(ConsentType::PrivacyPolicy | ConsentType::Analytics, ConsentStatus::Granted);
    EXPECT_EQ(service->GetConsentStatus(ConsentType::Analytics), ConsentStatus::Granted);
    EXPECT_EQ(service->GetConsentStatus(ConsentType::PrivacyPolicy), ConsentStatus::Granted);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(CountingStore::Saves(), 0);
    for (ConsentType mask : {ConsentType::All, ConsentType::None}) {
        // Cleared for each mask, so the message found must come from this read and not from the
        // one before.
        log.Clear();
        EXPECT_EQ(service->GetConsentStatus(mask), ConsentStatus::Unknown);
        EXPECT_TRUE(log.contains(
            "ConsentService GetConsentStatus invalid 'consentType'. GetConsentStatus method does "
            "not support 'consentType' parameter in form of bitmask."));
    }
}

TEST_F(ConsentServiceTest, TheManagementViewIsAskedAboutEveryType) {
    Start(Row(1, "ConsentTests.ViewA", false));
    auto none = service->OpenConsentManagementAsync();
    ASSERT_TRUE(none.IsCompleted());
    EXPECT_EQ(none.Result().Error(), "Configuration consent view is not configured.");

    static_cast<Palvorn::ICoreServiceBase&>(*service).Deinitialize();
    Start(Row(1, "ConsentTests.ViewA", false), ",\"consentManagementViewTypeName\":\"ConsentTests.ViewB\"");
    ViewB::Supported() = ConsentType::None;  // not checked for the management view
    // Nothing answers the device in this test, so completion here shows that the management view
    // opens without the wait an ask has.
    auto task = service->OpenConsentManagementAsync();
    ASSERT_TRUE(task.IsCompleted());
    ASSERT_FALSE(task.Result().IsFailed());
    ASSERT_EQ(ViewB::Script().shown.size(), 1u);
    EXPECT_EQ(ViewB::Script().shown[0].size(), 5u);
    // All five types are shown although the row configures only one. Four go from Unknown to
    // Granted and raise an event each, and a single save covers them.
    EXPECT_EQ(events.size(), 4u);  // the advertising identifier was Granted already
    EXPECT_EQ(CountingStore::Saves(), 1);
}

TEST_F(ConsentServiceTest, WithoutASectionThereIsNoControllerAndAsksFail) {
    // The service is built by hand because Start always writes a consent section.
    lookup.SetConfig(ConfigFrom("{\"other\":{}}"));
    service = std::make_shared<ConsentService>();
    static_cast<Palvorn::ICoreServiceBase&>(*service).Initialize();
    EXPECT_TRUE(
        log.contains("'ConsentConfigNode' is not set up. This is required for ConsentService to work."));
    EXPECT_EQ(service->Controller(), nullptr);
    EXPECT_EQ(service->GetConsentStatus(ConsentType::PrivacyPolicy), ConsentStatus::Unknown);
    auto task = service->AskForConsentAsync(ConsentType::None);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.Result().IsFailed());
    // The ask failed before reaching the device, so no request was made.
    EXPECT_EQ(advertisingId->fetches, 0);
}

TEST_F(ConsentServiceTest, AutomaticAskingAsksForUnknownAutomaticTypesAndNothingAfterARestart) {
    Start(Row(1, "ConsentTests.ViewA", true) + "," + Row(2, "ConsentTests.ViewA", false));
    EXPECT_TRUE(ViewA::Script().shown.empty());     // waits for the device
    // Two answers are needed because the waits follow one another. The first ends the routine's
    // wait, and only then does the routine begin its ask, which makes a new request for the second
    // answer to complete.
    advertisingId->Answer(ConsentStatus::Granted);  // the automatic routine's wait
    advertisingId->Answer(ConsentStatus::Granted);  // the ask's own wait
    ASSERT_EQ(ViewA::Script().shown.size(), 1u);
    EXPECT_EQ(CountingStore::Values()[ConsentType::PrivacyPolicy], ConsentStatus::Granted);

    // A restart with every automatic type decided asks nothing.
    static_cast<Palvorn::ICoreServiceBase&>(*service).Deinitialize();
    // Only the view's record is reset. The counting store keeps PrivacyPolicy as Granted, which
    // stands in for a choice saved before the restart.
    ViewA::Reset();
    Start(Row(1, "ConsentTests.ViewA", true) + "," + Row(2, "ConsentTests.ViewA", false));
    // One answer is enough this time: the routine finds no automatic type still Unknown and begins
    // no ask. Analytics is decided too, as ViewA granted both of its types.
    advertisingId->Answer(ConsentStatus::Granted);
    EXPECT_TRUE(ViewA::Script().shown.empty());
    EXPECT_EQ(service->AsksInFlight(), 0);
}

}  // namespace
