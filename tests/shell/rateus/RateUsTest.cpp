// The rate-us prompt: the level rule, its two buttons, the back key, safe mode, the analytics
// gates, its save record, a second show, and the prompt among the launch popups of the queue.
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
#include "framework/presentation/animation/AnimationController.h"
#include "framework/presentation/input/CommandBufferController.h"
#include "framework/save/SaveLoadManager.h"
#include "shell/popups/PopupController.h"
#include "shell/rateus/RateUsController.h"

using namespace tolvanne;

namespace {

// Builds the prompt with all it talks to: analytics, config, command buffer, animations and the
// popup queue. Tests act on it from outside, through level-ups, button clicks, the back key and
// frames, and read the result from the popup's visibility, the proxy's open and close counts and
// the events sent.
class RateUsTest : public ::testing::Test {
protected:
    RateUsTest() {
        engine::Debug::SetEchoToStderr(false);
        // The path is a global setting, so the old value is kept for the destructor to put back.
        // During the test it points to a temporary folder.
        saved_ = engine::Application::settings().persistentDataPath;
        engine::Application::settings().persistentDataPath = folder.path();
        DTDSendAnalytics::Reset();
        engine::DTDAnalytics::Reset();
        SaveLoadManager::ResetSharedState();
        AnimationController::runningAnimations().clear();
        analytics = e.CreateAsset<DTDAnalyticsConfig>("DTDAnalyticsConfig");
        // All gates start open, so an event that a test finds missing was held back by that test's
        // own settings or by the prompt.
        analytics->configData.custom = true;
        analytics->configData.rate_alert_shown = true;
        analytics->configData.rate_alert_click = true;
        DTDSendAnalytics::SetAnalytics(analytics);
        config = e.CreateAsset<RateUsConfig>("RateUsConfig");
        config->configData.isEnabled = true;
        config->configData.displayLevels = {5, 12};

        auto* animations = engine::GameObject::Create("Animations");
        animations->AddComponent<AnimationController>();
        auto* commandsObject = engine::GameObject::Create("Commands");
        commands = commandsObject->AddComponent<CommandBufferController>();

        auto* root = Ui(nullptr, "RateUs");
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
        controller->openPopupAnimation = Scale(0, 1);
        controller->closePopupAnimation = Scale(1, 0);
        // As in the game scene: the prompt shows and hides itself.
        popupProxy = root->AddComponent<PopupProxy>();
        // The launch tests give the same name and number in their settings, which is how the queue
        // finds this popup.
        popupProxy->spotData = {"RateUs", 0};
        popupProxy->preOpenOnly = true;
        popupProxy->preCloseOnly = true;
        controller->popupProxy = popupProxy;

        popupConfig = e.CreateAsset<PopupConfig>("PopupConfig");
        popupConfig->configData.popupCap = 3;
        popups = engine::GameObject::Create("Popups")->AddComponent<PopupController>();
        popups->popupConfig = popupConfig;
        // The event is static and the callback captures `this`, so the token is kept and the
        // destructor removes the listener before the fixture is gone.
        finished = PopupController::onPopupSequenceFinished().Add([this] { ++sequencesFinished; });
    }
    ~RateUsTest() override {
        PopupController::onPopupSequenceFinished().Remove(finished);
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
    // One scale movement of 0.25 seconds, which is 16 frames of 1/64 second: after 4 frames the
    // popup is still moving, and after 30 the animation is long over. It reads `popup`, so that
    // object has to exist before the call.
    AnimationData Scale(float from, float to) const {
        AnimationUnit u;
        u.animationTarget = AnimationTarget::LocalScale;
        u.transformTarget = popup->transform();
        u.fromVector3 = {from, from, 1};
        u.toVector3 = {to, to, 1};
        u.duration = 0.25f;
        AnimationStage stage;
        stage.units = {u};
        AnimationData data;
        data.stages = {stage};
        return data;
    }
    // Start, the ten frames before the set-up and the launch queue's build.
    void Started() {
        // The prompt registers itself with the queue during its set-up. If the queue were built
        // earlier, it would be put together without the prompt.
        static_assert(PopupController::kLaunchDelayFrames > RateUsController::kSetUpDelayFrames);
        e.RunFrames(PopupController::kLaunchDelayFrames + 2, kDt);
    }
    // A level-up, then the post-level-up sequence the level-up popup starts.
    void LevelUp(std::int32_t level) {
        ExperienceState state;
        state.newLevelAchieved = true;
        state.currentLevel = level;
        // The order matters: the level change lets the prompt put itself last in the queue, and
        // only then does the sequence start and find it there. The two frames afterwards give the
        // queue time to open it.
        ExperienceController::onLevelChanged().Invoke(state);
        PopupController::StartPostLevelUpSequence();
        e.RunFrames(2, kDt);
    }
    bool Queued() const { return popups->forcedLastPopup() == popupProxy; }
    // "name" or "name:answer" of every custom event taken.
    static std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (const auto& r : engine::DTDAnalytics::Snapshot().recent) {
            // The snapshot can hold other kinds of report as well, and these are left out. The
            // order of the rest is kept, as the tests compare whole lists.
            if (r->report != "customEvent") continue;
            std::string line = r->name;
            for (const auto& p : r->parameters.entries())
                if (p.key == "rate_alert_click") line += ":" + std::get<std::string>(p.value);
            out.push_back(line);
        }
        return out;
    }
    // Looks at the popup's own active flag, not at whether its parents are active.
    bool Shown() const { return popup->activeSelf(); }

    // 1/64 has an exact binary form, so frame times add up without rounding.
    static constexpr double kDt = 1.0 / 64;
    // Declared ahead of the engine and therefore destroyed after it, so the folder is still there
    // while the engine's objects go away.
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
    PopupConfig* popupConfig = nullptr;
    PopupController* popups = nullptr;
    engine::ListenerToken finished;
    int sequencesFinished = 0;
};

TEST_F(RateUsTest, ListedLevelsQueueThePromptUntilThePlayerRated) {
    Started();
    EXPECT_FALSE(Shown());
    LevelUp(5);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(popups->currentPopup(), popupProxy);  // the forced-last popup of the sequence
    EXPECT_TRUE(popups->sequenceRunning());
    later->onClick.Invoke();
    e.RunFrames(30, kDt);
    EXPECT_FALSE(Shown());
    // Level 6 is not in the list of 5 and 12, so the prompt stays away although it is still
    // unrated.
    LevelUp(6);
    EXPECT_FALSE(Shown());
    LevelUp(12);  // "later" keeps it coming back
    EXPECT_TRUE(Shown());
    rate->onClick.Invoke();
    // Both levels are listed, but the player has rated by now, and that outweighs the list. The
    // open count below stays at 2, one for level 5 and one for the first level 12.
    LevelUp(12);
    LevelUp(5);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(popupProxy->opens(), 2);
    EXPECT_FALSE(popups->sequenceRunning());
    EXPECT_EQ(Events(), (std::vector<std::string>{"rate_alert_shown", "rate_alert_click:later",
                                                  "rate_alert_shown", "rate_alert_click:rate_us"}));
}

TEST_F(RateUsTest, AnEmptyListOrASwitchedOffPromptIsNeverQueued) {
    // Has to be set before the frames run, because the set-up reads the switch when it decides on
    // the launch registration.
    config->configData.isEnabled = false;
    Started();
    EXPECT_TRUE(
        popups->popupsToShowOnLaunch().empty());  // switched off at the set-up: no launch registration
    LevelUp(5);
    config->configData.isEnabled = true;
    // Now the switch is on and only the empty list keeps the prompt away: no level is listed,
    // which does not mean that every level is.
    config->configData.displayLevels.clear();
    ExperienceState state;
    state.currentLevel = 5;
    // Raised without the sequence that `LevelUp` would start, so `Queued` shows what the level
    // change alone has done.
    ExperienceController::onLevelChanged().Invoke(state);
    EXPECT_FALSE(Queued());
    EXPECT_EQ(popupProxy->opens(), 0);
    EXPECT_FALSE(Shown());
}

TEST_F(RateUsTest, LaterPlaysTheCloseAnimationAndRateHidesAtOnceSavesAndStaysRated) {
    Started();
    LevelUp(5);
    // An open prompt holds one entry in the command buffer, through which the back key reaches it.
    // The entry has to be gone after each close.
    EXPECT_EQ(commands->CommandNames(), (std::vector<std::string>{"RateUs"}));
    later->onClick.Invoke();
    // Four frames are 0.0625 of the animation's 0.25 seconds, so the popup is still on screen.
    e.RunFrames(4, kDt);
    EXPECT_TRUE(Shown());  // closing
    e.RunFrames(30, kDt);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(commands->CommandNames().empty());
    // "Later" leaves no lasting mark: the player is not counted as having rated, and no save is
    // asked for.
    EXPECT_FALSE(controller->rated);
    EXPECT_FALSE(SaveLoadManager::CloudSaveRequested());

    LevelUp(12);
    // No frame runs before the checks, so hiding, the rated flag and the save request all happen
    // within the click itself.
    rate->onClick.Invoke();
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(controller->rated);
    EXPECT_TRUE(SaveLoadManager::CloudSaveRequested());
    EXPECT_TRUE(commands->CommandNames().empty());
    // The buttons no longer answer.
    rate->onClick.Invoke();
    later->onClick.Invoke();
    // Two showings and two answers make four events. The two clicks on the closed prompt add none.
    EXPECT_EQ(Events().size(), 4u);
    // Two closes reported to the queue, one per showing.
    EXPECT_EQ(popupProxy->closes(), 2);
}

TEST_F(RateUsTest, TheBackKeyHidesAtOnceWithoutAnEventAndAClosingAnimationEndsNothingMore) {
    Started();
    LevelUp(5);
    commands->OnGoBackInputReceived();  // the back key on top of the stack
    EXPECT_FALSE(Shown());
    // Leaving by the back key is not an answer, so only the showing was reported. The queue is
    // still told about the close, as it would otherwise keep waiting for this popup.
    EXPECT_EQ(Events(), (std::vector<std::string>{"rate_alert_shown"}));
    EXPECT_EQ(popupProxy->closes(), 1);

    LevelUp(12);
    later->onClick.Invoke();
    // The back key arrives while the closing animation runs and hides the popup at once. The 30
    // frames then go past the point where the animation would have finished; a close reported
    // there too would make the count 3.
    commands->OnGoBackInputReceived();
    e.RunFrames(30, kDt);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(popupProxy->closes(), 2);
}

TEST_F(RateUsTest, SafeModeShowsTheSafeTextOnly) {
    // Safe mode comes first and the normal mode second, so the second pass also shows that the
    // stars and the usual text are switched on again after being hidden.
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
    // The first showing has the "shown" gate closed and the second the "click" gate, so each of
    // them leaves exactly one event.
    analytics->configData.rate_alert_shown = false;
    LevelUp(5);
    rate->onClick.Invoke();
    analytics->configData.rate_alert_shown = true;
    analytics->configData.rate_alert_click = false;
    // Rating above would bar the prompt for good, so the flag is taken back to get a second
    // showing.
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
    // The flag is true beforehand, so falling back to a default would be noticed. The inputs are
    // blank text, a record cut short and an array in place of an object.
    for (const char* unchanged : {"", "  ", "{\"rated\":", "[1]"}) {
        controller->RecreateCloudState(std::string_view(unchanged));
        EXPECT_TRUE(controller->rated) << unchanged;
    }
    // Recreating the default state does not clear the flag either. Only a readable record that
    // says false does, as the end of the test shows.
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
    // The prompt is already open. The second show reports itself again but must not double the
    // button listeners or the command buffer entry, or one click would send two answers and close
    // twice.
    controller->ShowPopup();
    rate->onClick.Invoke();
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"rate_alert_shown", "rate_alert_shown", "rate_alert_click:rate_us"}));
    EXPECT_EQ(popupProxy->closes(), 1);
    EXPECT_TRUE(commands->CommandNames().empty());
}

TEST_F(RateUsTest, AtLaunchTheQueueOpensThePromptAndItsCloseEndsTheSequence) {
    popupConfig->configData.popupOnLaunchSettings = {{"RateUs", 0, 0, -1, 0, true}};
    // Stops shortly after the set-up, when the prompt is in the launch list but the queue has not
    // opened anything yet.
    e.RunFrames(RateUsController::kSetUpDelayFrames + 2, kDt);
    ASSERT_EQ(popups->popupsToShowOnLaunch().size(), 1u);
    EXPECT_FALSE(Shown());  // registered, not opened
    Started();
    EXPECT_TRUE(Shown());
    // The sequence waits for the open prompt. It finishes once the popup has closed, after the
    // closing animation.
    EXPECT_EQ(sequencesFinished, 0);
    later->onClick.Invoke();
    e.RunFrames(30, kDt);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(sequencesFinished, 1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"rate_alert_shown", "rate_alert_click:later"}));
}

TEST_F(RateUsTest, AtLaunchARatedPlayerSeesNothingAndThePopupReportsClosedAtOnce) {
    popupConfig->configData.popupOnLaunchSettings = {{"RateUs", 0, 0, -1, 0, true}};
    // The record is read before the set-up frames run, as the flag has to be known by the time the
    // queue opens the popup.
    controller->RecreateCloudState("{\"rated\":true}");
    Started();
    // The queue does open the entry, but the prompt shows nothing and reports itself closed
    // straight away. Without that report the launch sequence would wait for an answer the player
    // cannot give.
    EXPECT_EQ(popupProxy->opens(), 1);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(popupProxy->closes(), 1);
    EXPECT_EQ(sequencesFinished, 1);
    EXPECT_TRUE(Events().empty());
}

}  // namespace
