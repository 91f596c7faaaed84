// Game-services sign-in over the platform stand-in and the scene controller over the service:
// automatic and manual sign-in, cancellation, no platform, access codes, the controller's order.
#include <set>

#include "engine/core/GameObject.h"
#include "engine/gameservices/PlayGamesPlatform.h"
#include "services/bridges/BridgesTestSupport.h"
#include "services/bridges/native/AndroidGameServicesService.h"
#include "services/bridges/services/GameServicesController.h"
#include "services/core/config/ConfigTools.h"

using namespace bridgestest;
using engine::PlayGamesPlatform;
using Palvorn::GameServices::AndroidGameServicesService;
using Palvorn::GameServices::GameServicesController;

namespace {

class GameServicesTest : public BridgesTest {
protected:
    // Subscribes before Initialize, because an automatic sign-in starts there. Call it once per
    // test: a second call would add the handlers again and double the recorded events.
    void Start(bool manual) {
        // With manual sign-in the file reads {"GameServices":{"manualAuthentication":true}}. It
        // has to be written before LoadConfig reads it.
        folders.WriteBuiltIn(std::string(R"({"GameServices":{"manualAuthentication":)") +
                             (manual ? "true" : "false") + "}}");
        lookup.SetConfig(Palvorn::ConfigTools::LoadConfig());
        service->LogInSuccessful().Add([this] { events.push_back("success"); });
        service->LogInFailed().Add([this] { events.push_back("failure"); });
        service->Initialize();
    }
    std::shared_ptr<AndroidGameServicesService> service = std::make_shared<AndroidGameServicesService>();
    // Outcomes in the order they were raised, so a test can check sequence and number together.
    std::vector<std::string> events;
};

TEST_F(GameServicesTest, AutomaticSignInAtStartSucceedsOnce) {
    Start(false);
    EXPECT_TRUE(PlayGamesPlatform::Instance()->DebugLog());
    EXPECT_TRUE(events.empty());  // the platform answers later, on the main thread
    Settle();
    // Comparing the whole list also rules out a second success or a stray failure.
    EXPECT_EQ(events, std::vector<std::string>{"success"});
    EXPECT_TRUE(service->IsLoggedIn());
    // The two placeholders are what the service answers while nobody is signed in.
    EXPECT_NE(service->DisplayName(), AndroidGameServicesService::NoDisplayName);
    EXPECT_NE(service->PlayerID(), AndroidGameServicesService::NoID);
    EXPECT_TRUE(log.contains("AndroidGameServicesService OnGameServiceLogin: Success."));
}

TEST_F(GameServicesTest, AFailedAutomaticSignInRaisesOnlyTheFailure) {
    // Chosen before Start, since the automatic attempt begins during initialisation.
    PlayGamesPlatform::SetAutomaticOutcome(false);
    Start(false);
    Settle();
    EXPECT_EQ(events, std::vector<std::string>{"failure"});
    EXPECT_FALSE(service->IsLoggedIn());
}

// In manual mode nothing happens until LogIn shows the overlay. A cancel counts as a failure but
// does not block the service: the next LogIn can still be approved.
TEST_F(GameServicesTest, ManualSignInWaitsForThePlayerAndACancelFails) {
    Start(true);
    Settle();
    // Checked after settling, so an automatic attempt would have had time to show up.
    EXPECT_EQ(PlayGamesPlatform::Snapshot().automaticSignIns, 0);
    EXPECT_FALSE(service->IsLoggedIn());
    service->LogIn();
    EXPECT_TRUE(PlayGamesPlatform::OverlayShown());
    EXPECT_TRUE(PlayGamesPlatform::Cancel());
    Settle();
    EXPECT_EQ(events, std::vector<std::string>{"failure"});
    EXPECT_FALSE(service->IsLoggedIn());
    service->LogIn();
    EXPECT_TRUE(PlayGamesPlatform::Approve());
    Settle();
    EXPECT_EQ(events, (std::vector<std::string>{"failure", "success"}));
    EXPECT_TRUE(service->IsLoggedIn());
    EXPECT_FALSE(PlayGamesPlatform::Approve());  // nothing shown any more
}

TEST_F(GameServicesTest, WithoutThePlatformNobodyIsSignedInAndASignInFails) {
    // The platform is taken away before the service starts, so the automatic sign-in has nothing
    // to run on and raises no event.
    PlayGamesPlatform::SetAvailable(false);
    Start(false);
    EXPECT_FALSE(AndroidGameServicesService::PlayGamesAvailable());
    EXPECT_FALSE(service->IsLoggedIn());
    EXPECT_EQ(service->DisplayName(), "no_name");
    EXPECT_EQ(service->PlayerID(), "no_id");
    service->LogIn();
    // No settling in between: without the platform the failure is raised inside LogIn itself. It
    // is also the only event, so the start stayed silent.
    EXPECT_EQ(events, std::vector<std::string>{"failure"});
}

// Four requests give four answers: an empty code while signed out, two equal codes without a
// refresh, and a new one with it.
TEST_F(GameServicesTest, AServerAccessCodeNeedsASignedInPlayerAndARefreshGivesANewOne) {
    Start(true);
    std::vector<std::string> codes;
    service->RequestServerSideAccess(false, [&](const std::string& c) { codes.push_back(c); });
    EXPECT_EQ(codes, std::vector<std::string>{""});  // at once, not signed in
    service->LogIn();
    PlayGamesPlatform::Approve();
    Settle();
    service->RequestServerSideAccess(false, [&](const std::string& c) { codes.push_back(c); });
    service->RequestServerSideAccess(false, [&](const std::string& c) { codes.push_back(c); });
    service->RequestServerSideAccess(true, [&](const std::string& c) { codes.push_back(c); });
    Settle();
    // The answers come from worker threads in any order: two alike, the refreshed one new.
    ASSERT_EQ(codes.size(), 4u);
    // Skips the first answer, the empty one already checked above, and sorts the other three, so
    // their order of arrival does not matter.
    std::multiset<std::string> answered(codes.begin() + 1, codes.end());
    EXPECT_EQ(answered.count(""), 0u);
    EXPECT_EQ(answered.count(PlayGamesPlatform::Snapshot().lastCode), 1u);
    // Erasing by value would remove every equal entry; two remain because the refreshed code
    // occurs once.
    answered.erase(PlayGamesPlatform::Snapshot().lastCode);
    ASSERT_EQ(answered.size(), 2u);
    // In a sorted set of two, the first and the last being equal means both codes are the same.
    EXPECT_EQ(*answered.begin(), *answered.rbegin());
}

TEST_F(GameServicesTest, TheControllerAnnouncesTheRequestBeforeTheSignInAlsoWhenSignedIn) {
    Start(false);
    Settle();
    // Added before the controller is created, so the controller can find the service when it looks
    // it up.
    lookup.Add(service);
    auto* object = engine::GameObject::Create("GameServicesController");
    object->AddComponent<GameServicesController>();
    auto* proxy = object->AddComponent<Palvorn::GameServices::GameServicesControllerProxy>();
    // A second controller leaves the first in place.
    auto* second = engine::GameObject::Create("Another")->AddComponent<GameServicesController>();
    EXPECT_NE(GameServicesController::Instance(), second);
    EXPECT_TRUE(proxy->IsUserLoggedIn());

    // Notes the number of manual sign-ins at the moment of the announcement. Zero shows that the
    // request is announced before the service is asked.
    proxy->AddOnUserLoginRequested([&] {
        events.push_back(std::string("requested, manual sign-ins so far: ") +
                         std::to_string(PlayGamesPlatform::Snapshot().manualSignIns));
    });
    const auto token = proxy->AddOnUserLogInSuccessful([&] { events.push_back("controller heard success"); });
    proxy->LogInUser();
    PlayGamesPlatform::Approve();
    Settle();
    // The first success is the automatic one. After the request the fixture's handler comes before
    // the controller's, in the order they subscribed.
    EXPECT_EQ(events, (std::vector<std::string>{"success", "requested, manual sign-ins so far: 0", "success",
                                                "controller heard success"}));
    // The subscription is the service's: it outlives the controller until removed.
    engine::Object::DestroyImmediate(object);
    service->LogIn();
    PlayGamesPlatform::Approve();
    Settle();
    // The fixture's own handler adds "success" first, so this text is last only if the
    // controller's subscription was still heard.
    EXPECT_EQ(events.back(), "controller heard success");
    // The handler refers to locals of this test, so it is removed by its token before they go.
    service->LogInSuccessful().Remove(token);
}

// The service is left out of the lookup on purpose: the controller then has a null service,
// answers that nobody is signed in, logs the reason and still announces the request.
TEST_F(GameServicesTest, WithoutAServiceTheControllerSaysNoAndStillAnnouncesTheRequest) {
    auto* controller =
        engine::GameObject::Create("GameServicesController")->AddComponent<GameServicesController>();
    EXPECT_EQ(controller->gameServicesService, nullptr);
    int requested = 0;
    GameServicesController::AddOnUserLogInRequested([&] { ++requested; });
    EXPECT_FALSE(GameServicesController::IsUserLoggedIn());
    GameServicesController::LogInUser();
    EXPECT_EQ(requested, 1);
    EXPECT_TRUE(
        log.contains("GameServicesController cannot sign the user in: there is no game-services service."));
    // With no service there is nothing to subscribe to, so the returned token tests as false.
    EXPECT_FALSE(GameServicesController::AddOnUserLogInSuccessful([] {}));
    engine::Object::DestroyImmediate(controller->gameObject());
}

}  // namespace
