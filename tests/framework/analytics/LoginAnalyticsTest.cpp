// The backend login hands the player id to both analytics channels: the custom-event client's
// user id, and universal parameters read when each event is sent.
#include <memory>
#include <string>
#include <vector>

#include "AnalyticsTestSupport.h"
#include "engine/analytics/DTDAnalytics.h"
#include "framework/analytics/AnalyticsController.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/save/BackendTestFixture.h"

using namespace tolvanne;
using analyticstest::RecordingProvider;
using analyticstest::SentEvent;

namespace {

class LoginAnalyticsTest : public backendtest::BackendTest {
protected:
    // Both channels keep static state, so it is cleared before this test's provider and switch
    // record go in. The sender keeps the first record it is given, and without its reset an
    // earlier test's config would stay in force.
    LoginAnalyticsTest() {
        AnalyticsController::ResetState();
        DTDSendAnalytics::Reset();
        engine::DTDAnalytics::Reset();
        auto provider = std::make_unique<RecordingProvider>();
        // Taken before the move below, after which the controller owns the provider and the local
        // pointer is null.
        events = provider->events;
        AnalyticsController::SetProvider(std::move(provider));
        engine::GameObject::Create("AnalyticsController")->AddComponent<AnalyticsController>();
        config = e.CreateAsset<DTDAnalyticsConfig>("DTDAnalyticsConfig");
        config->configData.custom = true;
        DTDSendAnalytics::SetAnalytics(config);
    }
    // Runs before the base fixture is torn down, so the static state no longer refers to this
    // test's config or provider when those go.
    ~LoginAnalyticsTest() override {
        AnalyticsController::ResetState();
        DTDSendAnalytics::Reset();
        engine::DTDAnalytics::Reset();
    }
    std::shared_ptr<std::vector<SentEvent>> events;
    DTDAnalyticsConfig* config = nullptr;
};

TEST_F(LoginAnalyticsTest, BothChannelsCarryThePlayerIdAndTheTimeOfSending) {
    auto* manager = MakeManager();
    // Attached before loading begins, so the login has a proxy through which to reach the
    // analytics controller.
    manager->analyticsProxy = manager->gameObject()->AddComponent<AnalyticsProxy>();
    manager->BeginLoading(0, nullptr, nullptr);
    Settle();
    const std::string player = PlayfabManager::PlayfabPlayerId;
    // An empty id would let the comparisons below pass without proving anything, so the test stops
    // here.
    ASSERT_FALSE(player.empty());
    EXPECT_EQ(engine::DTDAnalytics::Snapshot().userId, player);
    // The two channels name the same facts differently: id and date here, player_id and timestamp
    // in the custom-event channel.
    EXPECT_EQ(AnalyticsController::UniversalParameterNames(), (std::vector<std::string>{"id", "date"}));
    EXPECT_EQ(DTDSendAnalytics::UniversalParameterNames(),
              (std::vector<std::string>{"player_id", "timestamp"}));

    // The clock moves an hour past the device time, so a time captured at login would be 3600
    // seconds behind the one expected below.
    e.clock().setUtcSeconds(kDeviceNow + 3600);  // read at sending, not at registration
    AnalyticsController::LogEventTree(AnalyticsController::CreateNewTree(AnalyticsStrings::EventType::task),
                                      false);
    e.RunFrame(1.0 / 60);
    ASSERT_EQ(events->size(), 1u);
    EXPECT_EQ((*events)[0].Value("id"), player);
    // One reading serves both checks: the first channel sends it as date text, the second as raw
    // seconds.
    const std::int64_t now = UnifiedTimeController::GetCurrentTimestamp();
    EXPECT_EQ((*events)[0].Value("date"), UnifiedTimeController::UnixTimeSecondsToDateTime(now).ToString());

    DTDSendAnalytics::SendAnalytics(EventTable::login, {{"device", std::string("pc")}});
    const auto& sent = engine::DTDAnalytics::Snapshot().recent.back()->parameters.entries();
    // Stops the test before the indexing below could run past the end. Version, platform and the
    // caller's device pair follow these two entries and aren't checked.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0].key, "player_id");
    EXPECT_EQ(std::get<std::string>(sent[0].value), player);
    EXPECT_EQ(sent[1].key, "timestamp");
    EXPECT_EQ(std::get<std::int64_t>(sent[1].value), now);

    // A second login registers nothing twice.
    manager->LoginToPlayFab();
    Settle();
    EXPECT_EQ(AnalyticsController::UniversalParameterNames().size(), 2u);
    EXPECT_EQ(DTDSendAnalytics::UniversalParameterNames().size(), 2u);
}

TEST_F(LoginAnalyticsTest, AFailedLoginRegistersNothing) {
    // Set before the login attempt, so the request fails. Both parameter lists stay empty, and
    // later events can't carry a blank player id.
    backend.server->SetOffline(true);
    LoggedIn();
    EXPECT_TRUE(AnalyticsController::UniversalParameterNames().empty());
    EXPECT_TRUE(DTDSendAnalytics::UniversalParameterNames().empty());
    EXPECT_EQ(engine::DTDAnalytics::Snapshot().taken, 0);
}

}  // namespace
