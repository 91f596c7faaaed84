/*
 * Checks the experience controller: adding and parking experience, its cloud record, the level it
 * derives from the buildings, and what it reports on load. The total, the pending amount and the
 * events are static, so the fixture resets them before and after a test. Events are logged as
 * text, which lets a test compare their order and their values at once. Loading and adding fill
 * the same state type but derive some of its fields differently.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/BoardFixture.h"
#include "board/economy/ExperienceController.h"
#include "board/economy/ExperienceProxy.h"
#include "engine/platform/Application.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "meta/MetaMapController.h"
#include "meta/MetaMapProxy.h"

using namespace tolvanne;
using X = ExperienceController;

namespace {

// "new 70 20 L5 -45 5 m0" reads as: new level achieved, total 70, previously 20, level 5,
// current-level amount -45, next-level amount 5, missing 0.
std::string Describe(const ExperienceState& s) {
    return std::string(s.newLevelAchieved ? "new " : "") + std::to_string(s.currentExperienceAmount) + " " +
           std::to_string(s.previousExperienceAmount) + " L" + std::to_string(s.currentLevel) + " " +
           std::to_string(s.currentLevelExperienceAmount) + " " +
           std::to_string(s.nextLevelExperienceAmount) + " m" + std::to_string(s.missingExp);
}

class ExperienceControllerTest : public boardtest::BoardFixture {
protected:
    // The reset comes before the listeners are added, because it also drops the subscribers.
    ExperienceControllerTest() {
        X::ResetStaticState();
        MetaMapController::SetSumOfBuildingsLevels(0);
        analyticsConfig->configData.login = true;
        experience = MakeExperience();
        X::onLevelChanged().Add([this](ExperienceState s) { events.push_back("level " + Describe(s)); });
        X::onExperienceAdded().Add([this](ExperienceState s) { events.push_back("added " + Describe(s)); });
        X::onExperienceDataLoaded().Add(
            [this](ExperienceState s) { events.push_back("loaded " + Describe(s)); });
        ClearSaveRequests();
    }
    // The listeners capture this fixture, so they must be dropped before it goes. The building
    // levels are static too and would otherwise carry over into the next test.
    ~ExperienceControllerTest() override {
        X::ResetStaticState();
        MetaMapController::SetSumOfBuildingsLevels(0);
    }

    // Points proxy at the new object but leaves experience to the caller, so a test can make a
    // second controller and still hold the first.
    ExperienceController* MakeExperience() {
        e.BeginLifecycleBatch();
        auto* go = engine::GameObject::Create("Experience");
        auto* controller = go->AddComponent<ExperienceController>();
        controller->analyticsConfig = analyticsConfig;
        controller->analyticsProxy = go->AddComponent<AnalyticsProxy>();
        auto* save = go->AddComponent<SaveLoadProxy>();
        save->saveClientIDCloud = 141;
        controller->saveLoadProxy = save;
        controller->metaMapProxy = go->AddComponent<MetaMapProxy>();
        proxy = go->AddComponent<ExperienceProxy>();
        e.EndLifecycleBatch();
        return controller;
    }
    std::vector<std::string> Logins() {
        std::vector<std::string> out;
        for (const auto& r : watch.Of("event"))
            if (r.name == "login")
                for (const auto& [key, value] : r.parameters)
                    if (key == "device") out.push_back(std::get<std::string>(value));
        return out;
    }
    // Reads the sent records rather than the watch's reports. The watch's Clear empties this
    // history too, which the load test relies on when it expects a single 4 at the end.
    std::vector<std::int64_t> ReportedLevels() {
        std::vector<std::int64_t> out;
        for (const auto& record : engine::DTDAnalytics::Snapshot().recent)
            if (record->report == "currentLevel")
                for (const auto& entry : record->parameters.entries())
                    if (entry.key == "level") out.push_back(std::get<std::int64_t>(entry.value));
        return out;
    }

    boardtest::AnalyticsWatch watch{e, analyticsConfig};
    ExperienceController* experience = nullptr;
    ExperienceProxy* proxy = nullptr;
    std::vector<std::string> events;
};

// The level doesn't depend on experience at all: building levels adding up to 6 give level 7.
TEST_F(ExperienceControllerTest, TheLevelIsTheBuildingLevelsPlusOne) {
    EXPECT_EQ(proxy->GetLevel(), 1);
    MetaMapController::SetSumOfBuildingsLevels(6);
    EXPECT_EQ(proxy->GetLevel(), 7);
    // Before any record is read everything is zero.
    EXPECT_EQ(Describe(X::GetLatestExperienceState()), "0 0 L0 0 0 m0");
}

TEST_F(ExperienceControllerTest, AddingNothingAnnouncesNoLevelButStillSaves) {
    const ExperienceState state = proxy->AddExperience(0);
    EXPECT_FALSE(state.newLevelAchieved);
    EXPECT_EQ(X::currentExperience(), 0);
    // The current-level amount is the next-level amount less what was gained: 1 - 0 = 1.
    EXPECT_EQ(events, (std::vector<std::string>{"added 0 0 L1 1 1 m0"}));
    EXPECT_TRUE(CloudSaveRequested());
    EXPECT_TRUE(LocalSaveRequested());
}

TEST_F(ExperienceControllerTest, AddingExperienceAnnouncesTheLevelBeforeTheAddition) {
    MetaMapController::SetSumOfBuildingsLevels(4);
    proxy->AddWaitingExperience(30);
    proxy->AddWaitingExperience(30);
    EXPECT_EQ(proxy->CheckExpWaiting(), 30);  // replaced, not summed
    EXPECT_FALSE(CloudSaveRequested());
    X::AddExperience(20);
    const ExperienceState state = proxy->AddExperience(50);
    // The gain of 50 counts here, not the total of 70: 5 - 50 = -45. The first addition gives 5 -
    // 20 = -15 in the same way.
    EXPECT_EQ(Describe(state), "new 70 20 L5 -45 5 m0");
    // An addition leaves nothing pending, although the 30 was never added to the total.
    EXPECT_EQ(proxy->CheckExpWaiting(), 0);
    EXPECT_EQ(X::GetLatestExperienceState(), state);
    EXPECT_EQ(events,
              (std::vector<std::string>{"level new 20 0 L5 -15 5 m0", "added new 20 0 L5 -15 5 m0",
                                        "level new 70 20 L5 -45 5 m0", "added new 70 20 L5 -45 5 m0"}));
}

TEST_F(ExperienceControllerTest, TheRecordHoldsTheTotalAndThePendingAmount) {
    X::AddExperience(120);
    proxy->AddWaitingExperience(15);
    std::string text;
    experience->CaptureCloudState(text);
    EXPECT_EQ(text, R"({"experienceAmount":120,"waitingAmount":15})");

    // The reset removes the fixture's listeners as well, so the one for loading is added again
    // below.
    X::ResetStaticState();
    events.clear();
    X::onExperienceDataLoaded().Add([this](ExperienceState s) { events.push_back("loaded " + Describe(s)); });
    MetaMapController::SetSumOfBuildingsLevels(2);
    experience->RecreateCloudState(std::string_view(R"({"experienceAmount":120,"waitingAmount":40})"));
    EXPECT_EQ(X::currentExperience(), 120);
    EXPECT_EQ(X::GetWaitingExperience(), 40);
    // On a load the current-level amount is the sum of building levels, here 2, and the missing
    // amount is the record's pending 40.
    EXPECT_EQ(events, (std::vector<std::string>{"loaded 120 0 L3 2 3 m40"}));
}

TEST_F(ExperienceControllerTest, ANewPlayerOrABadRecordStartsFromNoneAndKeepsThePendingAmount) {
    for (const char* record : {"", "[1,2", "\"text\""}) {
        X::AddExperience(10);
        // The pending amount is set after the addition, since an addition clears it.
        X::WaitingExperience(25);
        events.clear();
        log.clear();
        experience->RecreateCloudState(std::string_view(record));
        EXPECT_EQ(X::currentExperience(), 0) << record;
        EXPECT_EQ(X::GetWaitingExperience(), 25) << record;
        // The announced state shows m0 although 25 is still pending: without a usable record there
        // is no pending amount to take from it.
        EXPECT_EQ(events, (std::vector<std::string>{"loaded 0 0 L1 0 1 m0"})) << record;
        // Empty text means a new player and isn't logged; the other two records are.
        EXPECT_EQ(log.contains("[Experience] Unreadable experience record"), *record != '\0') << record;
    }
}

TEST_F(ExperienceControllerTest, RecordsOfTheWrongShapeOrRangeAreRefusedAsAWhole) {
    for (const char* record :
         {R"({"experienceAmount":"120","waitingAmount":15})",
          R"({"experienceAmount":120,"waitingAmount":true})", R"({"experienceAmount":-1})",
          R"({"experienceAmount":120,"waitingAmount":-40})", R"({"experienceAmount":1e30})"}) {
        EXPECT_TRUE(experience->RefuseCloudRecord(record)) << record;
        // Gives a total other than 0, so that the 0 checked below must come from the rebuild.
        X::AddExperience(10);
        experience->RecreateCloudState(std::string_view(record));
        EXPECT_EQ(X::currentExperience(), 0) << record;
    }
    // A record without experienceAmount is accepted, and so is empty text.
    for (const char* record :
         {R"({"experienceAmount":120,"waitingAmount":15})", R"({"waitingAmount":15})", ""})
        EXPECT_FALSE(experience->RefuseCloudRecord(record)) << record;
}

TEST_F(ExperienceControllerTest, EveryLoadReportsTheLevelAndSendsTheLoginUnderItsSwitch) {
    engine::Application::settings().deviceModel = "Pixel 7";
    MetaMapController::SetSumOfBuildingsLevels(3);
    watch.Clear();
    experience->RecreateDefaultStateCloud();
    experience->RecreateCloudState(std::string_view(R"({"experienceAmount":5,"waitingAmount":0})"));
    EXPECT_EQ(Logins(), (std::vector<std::string>{"Pixel 7", "Pixel 7"}));
    EXPECT_EQ(ReportedLevels(), (std::vector<std::int64_t>{4, 4}));

    // The switch governs the login event alone; the level, 3 + 1, is still reported.
    analyticsConfig->configData.login = false;
    watch.Clear();
    experience->RecreateDefaultStateCloud();
    EXPECT_TRUE(Logins().empty());
    EXPECT_EQ(ReportedLevels(), (std::vector<std::int64_t>{4}));
    // The settings are reached through a static call, so the device name is changed back from the
    // test's value.
    engine::Application::settings().deviceModel = "Desktop";
}

TEST_F(ExperienceControllerTest, TheControllerOpensTheCustomEventChannelAndGivesBothTheLevel) {
    // A fresh channel: nothing is sent until the controller hands over its switches.
    DTDSendAnalytics::Reset();
    AnalyticsController::ResetState();
    X::ResetStaticState();
    // The old controller has to be gone first, since a later one removes itself while another is
    // the instance. The assertion stops the test if that failed.
    engine::Object::Destroy(experience->gameObject());
    e.RunFrame(1.0 / 60);
    ASSERT_EQ(X::instance(), nullptr);
    EXPECT_EQ(DTDSendAnalytics::analyticsConfig(), nullptr);

    experience = MakeExperience();
    EXPECT_EQ(DTDSendAnalytics::analyticsConfig(), analyticsConfig);
    // Set after the controller was made, so the 9 found below shows that the level is read when
    // asked for.
    MetaMapController::SetSumOfBuildingsLevels(8);
    const auto names = AnalyticsController::UniversalParameterNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "player_level"), names.end());
    bool custom = false;
    const engine::DTDCustomEventParameters universal = DTDSendAnalytics::GetUniversalParameters();
    for (const auto& entry : universal.entries())
        if (entry.key == "player_level") custom = std::get<std::int64_t>(entry.value) == 9;
    EXPECT_TRUE(custom);
}

// Unlike the wallet, the first controller keeps its place. The Refs tell after the frame which
// object still exists, which a raw pointer couldn't.
TEST_F(ExperienceControllerTest, TheEarlierControllerStaysAndALaterOneRemovesItself) {
    engine::Ref<engine::GameObject> first = experience->gameObject();
    ExperienceController* later = MakeExperience();
    engine::Ref<engine::GameObject> second = later->gameObject();
    e.RunFrame(1.0 / 60);
    EXPECT_EQ(X::instance(), experience);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
}

}  // namespace
