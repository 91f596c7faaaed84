// The rate-us prompt: the level rule, its two buttons, the back key, safe mode, the analytics
// gates, its save record, a second show, and a rated player among the launch popups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/economy/ExperienceController.h"
#include "board/economy/ExperienceProxy.h"
#include "engine/TempFolder.h"
#include "engine/analytics/DTDAnalytics.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "engine/ui/RectTransform.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/save/SaveLoadManager.h"
#include "framework/services/animation/AnimationController.h"
#include "framework/services/input/CommandBufferController.h"
#include "framework/services/rateus/RateUsController.h"

using namespace tolvanne;

namespace {

// Builds the prompt's object tree by hand around the real controller and its proxies. Tests act
// through level-ups, the buttons, the back key or direct calls, and read the outcome from the
// popup's active state, the proxy's counters and the recorded events.
class RateUsTest : public ::testing::Test {
protected:
    RateUsTest() {
        engine::Debug::SetEchoToStderr(false);
        // The data path is shared by the whole process. It is kept here and put back in the
        // destructor, so saves made by these tests land in the temporary folder.
        saved_ = engine::Application::settings().persistentDataPath;
        engine::Application::settings().persistentDataPath = folder.path();
        // These resets come before the set-up because the state is static, and another test in the
        // same program may have left something in it.
        DTDSendAnalytics::Reset();
        engine::DTDAnalytics::Reset();
        SaveLoadManager::ResetSharedState();
        AnimationController::runningAnimations().clear();
        analytics = e.CreateAsset<DTDAnalyticsConfig>("DTDAnalyticsConfig");
        analytics->configData.custom = true;
        analytics->configData.rate_alert_shown = true;
        analytics->configData.rate_alert_click = true;
        DTDSendAnalytics::SetAnalytics(analytics);
        config = e.CreateAsset<RateUsConfig>("RateUsConfig");
        config->configData.isEnabled = true;
        // Two listed levels let a test show the prompt twice. Level 6 serves as one that is not
        // listed.
        config->configData.displayLevels = {5, 12};

        auto* animations = engine::GameObject::Create("Animations");
        animations->AddComponent<AnimationController>();
        auto* commandsObject = engine::GameObject::Create("Commands");
        commands = commandsObject->AddComponent<CommandBufferController>();

        auto* root = Ui(nullptr, "RateUs");
        // The component is added before its references are filled. That works because its Start
        // waits for the first frames, which run only after this constructor.
        controller = root->AddComponent<RateUsController>();
        popup = Ui(root, "Popup");
        controller->rateUsPopup = popup;
        controller->starsContainer = Ui(popup, "Stars");
        controller->rateUsText = Ui(popup, "Text");
        controller->rateUsTextSafe = Ui(popup, "TextSafe");
        later = Ui(popup, "Later")->AddComponent<CustomButton>();
        rate = Ui(popup, "Rate")->AddComponent<CustomButton>();
        controller->laterButton = later;
        controller->rateUsButton = rate;
        controller->analyticsConfig = analytics;
        controller->rateUsConfig = config;
        controller->experienceProxy = root->AddComponent<ExperienceProxy>();
        controller->saveLoadProxy = root->AddComponent<SaveLoadProxy>();
        controller->commandBufferControllerProxy =
            commandsObject->AddComponent<CommandBufferControllerProxy>();
        controller->animationProxy = animations->AddComponent<AnimationProxy>();
        // Scale reads the popup's transform, so the popup must already exist at this point.
        controller->openPopupAnimation = Scale(0, 1);
        controller->closePopupAnimation = Scale(1, 0);
        popupProxy = root->AddComponent<PopupProxy>();
        controller->popupProxy = popupProxy;
    }
    ~RateUsTest() override {
        // This body runs before the members are destroyed, so the shared listeners and animations
        // are let go while the engine and its components are still alive.
        ExperienceController::onLevelChanged().RemoveAll();
        AnimationController::runningAnimations().clear();
        engine::DTDAnalytics::Reset();
        DTDSendAnalytics::Reset();
        SaveLoadManager::ResetSharedState();
        engine::Application::settings().persistentDataPath = saved_;
    }
    static engine::GameObject* Ui(engine::GameObject* parent, const char* name) {
        auto* go = engine::GameObject::Create(name, parent ? parent->transform() : nullptr);
        go->AddComponent<engine::RectTransform>();
        return go;
    }
    AnimationData Scale(float from, float to) const {
        AnimationUnit u;
        u.animationTarget = AnimationTarget::LocalScale;
        u.transformTarget = popup->transform();
        u.fromVector3 = {from, from, 1};
        u.toVector3 = {to, to, 1};
        // At 1/64 second a frame, 0.25 seconds are 16 frames. So 4 frames after a click the popup
        // is still closing, and 30 frames are well past the end.
        u.duration = 0.25f;
        AnimationStage stage;
        stage.units = {u};
        AnimationData data;
        data.stages = {stage};
        return data;
    }
    // Start, then the ten frames before the set-up.
    void Started() { e.RunFrames(RateUsController::kSetUpDelayFrames + 2, kDt); }
    // Raises the shared event directly instead of earning experience, so a test can jump to any
    // level or repeat one.
    void LevelUp(std::int32_t level) {
        ExperienceState state;
        state.newLevelAchieved = true;
        state.currentLevel = level;
        ExperienceController::onLevelChanged().Invoke(state);
        e.RunFrames(2, kDt);  // the sequenced popup opens at the next frame
    }
    // "name" or "name:answer" of every custom event taken.
    static std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (const auto& r : engine::DTDAnalytics::Snapshot().recent) {
            if (r->report != "customEvent") continue;
            std::string line = r->name;
            // The click event's answer sits under a key with the same text as the event's name,
            // which gives lines such as "rate_alert_click:later". std::get throws if the value is
            // not a string.
            for (const auto& p : r->parameters.entries())
                if (p.key == "rate_alert_click") line += ":" + std::get<std::string>(p.value);
            out.push_back(line);
        }
        return out;
    }
    bool Shown() const { return popup->activeSelf(); }

    static constexpr double kDt = 1.0 / 64;
    // Declared before the engine, so it is destroyed after it and the data path stays valid while
    // components shut down.
    enginetest::TempFolder folder;
    std::string saved_;
    engine::Engine e;
    DTDAnalyticsConfig* analytics = nullptr;
    RateUsConfig* config = nullptr;
    CommandBufferController* commands = nullptr;
    RateUsController* controller = nullptr;
    engine::GameObject* popup = nullptr;
    CustomButton* later = nullptr;
    CustomButton* rate = nullptr;
    PopupProxy* popupProxy = nullptr;
};

TEST_F(RateUsTest, ListedLevelsQueueThePromptUntilThePlayerRated) {
    Started();
    EXPECT_FALSE(Shown());
    LevelUp(5);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(popupProxy->forcedLastRequests(), 1);
    later->onClick.Invoke();
    e.RunFrames(30, kDt);
    EXPECT_FALSE(Shown());
    LevelUp(6);
    EXPECT_FALSE(Shown());
    LevelUp(12);  // "later" keeps it coming back
    EXPECT_TRUE(Shown());
    rate->onClick.Invoke();
    LevelUp(12);
    // Both 12 and 5 are listed, but the player has rated by now, so the count of sequenced popups
    // stays at 2.
    LevelUp(5);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(popupProxy->sequenced(), 2);
    EXPECT_EQ(Events(), (std::vector<std::string>{"rate_alert_shown", "rate_alert_click:later",
                                                  "rate_alert_shown", "rate_alert_click:rate_us"}));
}

TEST_F(RateUsTest, AnEmptyListOrASwitchedOffPromptIsNeverQueued) {
    // Must come before Started, because the set-up reads the switch when it decides on the launch
    // registration.
    config->configData.isEnabled = false;
    Started();
    EXPECT_FALSE(popupProxy->launchListed());  // switched off at the set-up: no launch registration
    LevelUp(5);
    // The first level-up had level 5 listed with the switch off. This one has the switch on with
    // nothing listed. Neither may reach the queue.
    config->configData.isEnabled = true;
    config->configData.displayLevels.clear();
    LevelUp(5);
    EXPECT_EQ(popupProxy->sequenced(), 0);
    EXPECT_FALSE(Shown());
}

TEST_F(RateUsTest, LaterPlaysTheCloseAnimationAndRateHidesAtOnceSavesAndStaysRated) {
    Started();
    LevelUp(5);
    // While shown, the prompt keeps a command on the stack, through which the back key reaches it.
    // Each way of closing has to take it off again.
    EXPECT_EQ(commands->CommandNames(), (std::vector<std::string>{"RateUs"}));
    later->onClick.Invoke();
    e.RunFrames(4, kDt);
    EXPECT_TRUE(Shown());  // closing
    e.RunFrames(30, kDt);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(commands->CommandNames().empty());
    EXPECT_FALSE(controller->rated);
    EXPECT_FALSE(SaveLoadManager::CloudSaveRequested());

    LevelUp(12);
    rate->onClick.Invoke();
    // No frame has run since the click, so hiding cannot depend on an animation here.
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(controller->rated);
    EXPECT_TRUE(SaveLoadManager::CloudSaveRequested());
    EXPECT_TRUE(commands->CommandNames().empty());
    // The buttons no longer answer.
    rate->onClick.Invoke();
    later->onClick.Invoke();
    // Two showings with one answer each make 4 events. The two extra clicks on the closed prompt
    // add none.
    EXPECT_EQ(Events().size(), 4u);
    // Two closes reported to the queue, one per showing.
    EXPECT_EQ(popupProxy->closes(), 2);
}

TEST_F(RateUsTest, TheBackKeyHidesAtOnceWithoutAnEventAndAClosingAnimationEndsNothingMore) {
    Started();
    LevelUp(5);
    commands->OnGoBackInputReceived();  // the back key on top of the stack
    EXPECT_FALSE(Shown());
    // Leaving by the back key is not an answer, so no click event follows the shown one.
    EXPECT_EQ(Events(), (std::vector<std::string>{"rate_alert_shown"}));
    EXPECT_EQ(popupProxy->closes(), 1);

    LevelUp(12);
    later->onClick.Invoke();
    // The back key arrives while the close animation is running and closes the popup itself. The
    // 30 frames then pass the animation's end, which must not report a second close: one per
    // showing makes 2.
    commands->OnGoBackInputReceived();
    e.RunFrames(30, kDt);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(popupProxy->closes(), 2);
}

TEST_F(RateUsTest, SafeModeShowsTheSafeTextOnly) {
    // The safe pass comes first, so the second pass proves that the stars and the normal text are
    // switched on again after being hidden.
    for (const bool safe : {true, false}) {
        config->configData.safe = safe;
        controller->ShowPopup();
        EXPECT_EQ(controller->starsContainer->activeSelf(), !safe) << safe;
        EXPECT_EQ(controller->rateUsText->activeSelf(), !safe) << safe;
        EXPECT_EQ(controller->rateUsTextSafe->activeSelf(), safe) << safe;
        controller->HidePopup();
    }
}

TEST_F(RateUsTest, EachEventWaitsForItsOwnGate) {
    Started();
    // The gates are changed after the set-up, so they have to be read when an event is sent. With
    // this one shut, the first showing leaves only its click.
    analytics->configData.rate_alert_shown = false;
    LevelUp(5);
    rate->onClick.Invoke();
    analytics->configData.rate_alert_shown = true;
    analytics->configData.rate_alert_click = false;
    // The click above marked the player as rated, which would keep level 12 from queueing the
    // prompt.
    controller->rated = false;
    LevelUp(12);
    later->onClick.Invoke();
    EXPECT_EQ(Events(), (std::vector<std::string>{"rate_alert_click:rate_us", "rate_alert_shown"}));
}

TEST_F(RateUsTest, TheRecordKeepsRatedAndABlankOrBrokenOneChangesNothing) {
    std::string out;
    controller->CaptureCloudState(out);
    EXPECT_EQ(out, "{\"rated\":false}");
    controller->RecreateCloudState("{\"rated\":true}");
    EXPECT_TRUE(controller->rated);
    // Empty, blank, cut-off and wrongly shaped records are tried while rated is true, so falling
    // back to the default false would be noticed.
    for (const char* unchanged : {"", "  ", "{\"rated\":", "[1]"}) {
        controller->RecreateCloudState(std::string_view(unchanged));
        EXPECT_TRUE(controller->rated) << unchanged;
    }
    // Recreating the default state does not forget a rating either. Only a readable record, as at
    // the end of this test, sets it back to false.
    controller->RecreateDefaultStateCloud();
    EXPECT_TRUE(controller->rated);
    out.clear();
    controller->CaptureCloudState(out);
    EXPECT_EQ(out, "{\"rated\":true}");
    controller->RecreateCloudState("{\"rated\":false}");
    EXPECT_FALSE(controller->rated);
}

TEST_F(RateUsTest, ASecondShowBeforeTheAnswerSendsOneClickAndClosesOnce) {
    Started();
    LevelUp(5);
    // Shows the open prompt again. A handler or command added a second time would appear below as
    // a doubled click, a doubled close or a command left on the stack.
    controller->ShowPopup();
    rate->onClick.Invoke();
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"rate_alert_shown", "rate_alert_shown", "rate_alert_click:rate_us"}));
    EXPECT_EQ(popupProxy->closes(), 1);
    EXPECT_TRUE(commands->CommandNames().empty());
}

TEST_F(RateUsTest, AtLaunchARatedPlayerSeesNothingAndThePopupReportsClosedAtOnce) {
    Started();
    ASSERT_TRUE(popupProxy->launchListed());
    EXPECT_FALSE(Shown());  // registered, not opened
    PopupProxy::RunLaunchOpenActions();
    EXPECT_TRUE(Shown());
    controller->HidePopup();
    controller->RecreateCloudState("{\"rated\":true}");
    // Taken after HidePopup, whose own close must not be counted.
    const int closes = popupProxy->closes();
    PopupProxy::RunLaunchOpenActions();
    EXPECT_FALSE(Shown());
    // The rated player's popup never opens but still reports a close, so whatever waits for that
    // report can go on.
    EXPECT_EQ(popupProxy->closes(), closes + 1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"rate_alert_shown"}));
}

}  // namespace
