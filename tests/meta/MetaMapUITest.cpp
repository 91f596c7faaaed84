/*
 * Checks the screen side of the meta map: warning badges, animated panels, the switch between home
 * and quest mode, and a tab image. The fixture starts the animation and command services, Panel
 * builds a hidden panel, and Controller wires a switch to panels, a toggle button and two bars.
 * Tests then press the button or call the switch, and run frames or seconds where an animation or
 * a deferred destruction has to finish. The build mode lock is static, so it is cleared before and
 * after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "framework/presentation/animation/AnimationController.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/input/CommandBufferController.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/ui/WarningIndicator.h"
#include "meta/ButtonImageSwap.h"
#include "meta/IQuestViewModes.h"
#include "meta/MetaMapAnimatablePanel.h"
#include "meta/MetaMapController.h"
#include "meta/MetaMapUIController.h"
#include "meta/MetaMapViewController.h"
#include "meta/MetaMapViewProxy.h"
#include "shell/CanvasController.h"
#include "shell/screens/CanvasControllerProxy.h"
#include "support/FadeAnimation.h"

namespace {

using tolvanne::MetaMapAnimatablePanel;
using tolvanne::MetaMapUIController;

// A badge that shows whatever it is told to.
class FlagBadge : public tolvanne::WarningIndicator {
public:
    // What the next status check should show. Changing it has no effect by itself; a test has to
    // call CheckIndicatorStatus afterwards.
    bool want = false;
    int checks = 0;
    // Switches on or off at each call, even if the badge is already in that state, so repeated
    // checks put the base class's handling of a second On or Off to the test.
    void CheckIndicatorStatus() override {
        ++checks;
        if (want)
            SetIndicatorAnimationOn();
        else
            SetIndicatorAnimationOff();
    }
};

// The quest bubbles' side of the switch, counting what it was asked.
class CountingQuestViews : public engine::Component, public tolvanne::IQuestViewModes {
public:
    // The two counters tell a switch that was carried out from one that was refused, because the
    // mode flag alone looks the same when home is asked for in home mode.
    int minimized = 0;
    int maximized = 0;
    void MinimizeQuestViews() override { ++minimized; }
    void MaximizeQuestViews() override { ++maximized; }
};

class MetaMapUIFixture : public ::testing::Test {
protected:
    MetaMapUIFixture() {
        engine::Debug::SetEchoToStderr(false);
        tolvanne::MetaMapViewController::BuildModeLock = false;
        auto* services = engine::GameObject::Create("Services");
        services->AddComponent<tolvanne::AnimationController>();
        animations = services->AddComponent<tolvanne::AnimationProxy>();
        services->AddComponent<tolvanne::CommandBufferController>();
        commands = services->AddComponent<tolvanne::CommandBufferControllerProxy>();
        // The services get a frame before any panel or controller of a test is created.
        e.RunFrames(1);
    }
    ~MetaMapUIFixture() override {
        tolvanne::MetaMapViewController::BuildModeLock = false;
        engine::Debug::SetEchoToStderr(true);
    }

    // A panel fading in and out over 0.2 s (or growing in), starting hidden.
    MetaMapAnimatablePanel* Panel(const std::string& name, bool active = true, bool growIn = false) {
        auto* go = engine::GameObject::Create(name);
        auto* group = go->AddComponent<engine::CanvasGroup>();
        // Starts invisible and lets clicks through, so a test that later finds the group opaque or
        // blocking knows that the panel did it.
        group->setAlpha(0);
        group->setBlocksRaycasts(false);
        e.BeginLifecycleBatch();
        auto* panel = go->AddComponent<MetaMapAnimatablePanel>();
        panel->canvasGroup = group;
        panel->animationProxy = animations;
        panel->showAnimationData = testsupport::FadeAnimation(group, 0, 1, 0.2f);
        // Turns the fade into a growth from half to full size. The show animation then no longer
        // touches the alpha, so an opaque group can only come from the panel itself.
        if (growIn) {
            tolvanne::AnimationUnit& unit = panel->showAnimationData.stages[0].units[0];
            unit.animationTarget = tolvanne::AnimationTarget::LocalScale;
            unit.transformTarget = go->transform();
            unit.fromVector3 = {0.5f, 0.5f, 1};
            unit.toVector3 = engine::Vector3::one();
        }
        panel->hideAnimationData = testsupport::FadeAnimation(group, 1, 0, 0.2f);
        e.EndLifecycleBatch();
        // Switched off only after the lifecycle batch has closed, so an inactive panel still has
        // its references and animation data in place.
        go->SetActive(active);
        return panel;
    }

    // Meant to be called once in a test, since it overwrites the members that point to the parts.
    // canvasController is left unset, and the toggle works without it; the test of the blocked
    // bottom panel sets it.
    MetaMapUIController* Controller() {
        auto* go = engine::GameObject::Create("MetaMapUI");
        quests = go->AddComponent<CountingQuestViews>();
        auto* toggle = engine::GameObject::Create("Toggle");
        button = toggle->AddComponent<engine::Button>();
        image = toggle->AddComponent<engine::Image>();
        // One home panel is active and one is not, because the switch treats them differently: the
        // inactive one is skipped when home is left but shown when home returns.
        home = {Panel("HomeButtons"), Panel("HomeSpare", false)};
        questPanel = Panel("QuestButtons");
        bottom = engine::GameObject::Create("Bottom")->AddComponent<engine::CanvasGroup>();
        top = engine::GameObject::Create("Top")->AddComponent<engine::CanvasGroup>();
        e.BeginLifecycleBatch();
        auto* ui = go->AddComponent<MetaMapUIController>();
        ui->questProxy = quests;
        ui->homeScreenPanels = {home[0], home[1]};
        ui->questScreenPanels = {questPanel};
        ui->toggleButton = button;
        ui->toggleButtonImage = image;
        ui->toggleButtonDefaultSprite = defaultSprite;
        ui->toggleButtonPressedSprite = pressedSprite;
        ui->commandBufferControllerProxy = commands;
        ui->bottomPanel = bottom;
        ui->topPanel = top;
        e.EndLifecycleBatch();
        // Counted from here on, so whatever the controller does while it is being wired is not
        // included. The listener is in place before the first frame runs.
        changed = 0;
        changedToken = ui->onMetaScreenChanged.Add([this] { ++changed; });
        e.RunFrames(1);
        return ui;
    }

    // Looks for the switch's entry by name among the registered commands. It needs the
    // CommandBufferController that the fixture's constructor created.
    bool OnStack() const {
        const auto names = tolvanne::CommandBufferController::Instance()->CommandNames();
        return std::find(names.begin(), names.end(), "MetaMapUI") != names.end();
    }

    // Declared first, so it exists when the constructor body creates the services and is destroyed
    // last, after the sprites and the listener token below.
    engine::Engine e;
    tolvanne::AnimationProxy* animations = nullptr;
    tolvanne::CommandBufferControllerProxy* commands = nullptr;
    CountingQuestViews* quests = nullptr;
    engine::Button* button = nullptr;
    engine::Image* image = nullptr;
    std::vector<MetaMapAnimatablePanel*> home;
    MetaMapAnimatablePanel* questPanel = nullptr;
    engine::CanvasGroup* bottom = nullptr;
    engine::CanvasGroup* top = nullptr;
    // Two separate objects with nothing drawn in them. The tests compare the pointers, so being
    // different instances is all that matters.
    engine::SpritePtr defaultSprite = std::make_shared<engine::Sprite>();
    engine::SpritePtr pressedSprite = std::make_shared<engine::Sprite>();
    int changed = 0;
    engine::ListenerToken changedToken;
};

// ---- Badge base ------------------------------------------------------------------------------

TEST_F(MetaMapUIFixture, BadgeListHoldsTheLiveBadgesInCreationOrder) {
    // The badge list is shared by the whole program, so the test counts from its present size
    // instead of assuming that it is empty.
    const std::size_t before = tolvanne::WarningIndicator::All().size();
    std::vector<FlagBadge*> badges;
    for (const char* name : {"A", "B", "C"})
        badges.push_back(engine::GameObject::Create(name)->AddComponent<FlagBadge>());
    // Not yet active: not created, not listed.
    auto* later = engine::GameObject::Create("Later");
    later->SetActive(false);
    later->AddComponent<FlagBadge>();
    // Destroy takes effect later, hence the frame that follows. Of A, B and C, the middle one
    // goes, and C must move up to the place right behind A without a gap.
    engine::Object::Destroy(badges[1]->gameObject());
    e.RunFrames(1);
    const auto& all = tolvanne::WarningIndicator::All();
    ASSERT_EQ(all.size(), before + 2);
    EXPECT_EQ(all[before], badges[0]);
    EXPECT_EQ(all[before + 1], badges[2]);
}

// A badge is checked again and again while its state stays the same. A second On must keep the
// running animation and not start another over it, and a second Off must find nothing left to
// stop.
TEST_F(MetaMapUIFixture, BadgeRunsOneLoopAndSwitchesOffHarmlessly) {
    auto* go = engine::GameObject::Create("Badge");
    auto* icon = engine::GameObject::Create("Icon", go->transform());
    icon->SetActive(false);
    auto* badge = go->AddComponent<FlagBadge>();
    badge->icon = icon;
    badge->animationProxy = animations;
    badge->indicatorAnimation =
        testsupport::FadeAnimation(icon->AddComponent<engine::CanvasGroup>(), 0, 1, 0.2f);
    badge->indicatorAnimation.outerLoopCount = -1;

    badge->SetIndicatorAnimationOff();  // off while off
    EXPECT_FALSE(badge->IconShown());
    badge->want = true;
    badge->CheckIndicatorStatus();
    const auto first = badge->animationRoutine;
    badge->CheckIndicatorStatus();
    e.RunFrames(2);
    EXPECT_TRUE(badge->IconShown());
    EXPECT_TRUE(badge->AnimationRunning());
    EXPECT_EQ(badge->animationRoutine, first);
    // Comparing the handle alone would miss an animation started and forgotten, so the number of
    // running animations is checked too.
    EXPECT_EQ(tolvanne::AnimationController::runningAnimations().size(), 1u);

    badge->want = false;
    badge->CheckIndicatorStatus();
    badge->CheckIndicatorStatus();
    e.RunFrames(1);
    EXPECT_FALSE(badge->IconShown());
    EXPECT_FALSE(badge->AnimationRunning());
    EXPECT_TRUE(tolvanne::AnimationController::runningAnimations().empty());
}

// The 0.1 s fade is over well within the half second that is run, but the badge still holds its
// old handle. On must therefore ask whether the animation is running, not whether a handle exists,
// or the badge would stay still from then on.
TEST_F(MetaMapUIFixture, BadgeRestartsALoopThatHasStopped) {
    auto* badge = engine::GameObject::Create("Badge")->AddComponent<FlagBadge>();
    badge->animationProxy = animations;
    badge->indicatorAnimation =
        testsupport::FadeAnimation(badge->gameObject()->AddComponent<engine::CanvasGroup>(), 0, 1, 0.1f);
    badge->SetIndicatorAnimationOn();
    const auto first = badge->animationRoutine;
    e.RunFor(0.5);
    EXPECT_FALSE(badge->AnimationRunning());
    badge->SetIndicatorAnimationOn();
    EXPECT_NE(badge->animationRoutine, first);
}

// ---- Panels ----------------------------------------------------------------------------------

TEST_F(MetaMapUIFixture, PanelTurnsVisibleAtShowStartAndClickThroughAtHideEnd) {
    // Built with the growing animation. Clicks are blocked from the start of a show but released
    // only at the end of a hide, so two frames into the 0.2 s fade the group still blocks, and
    // after half a second it no longer does.
    MetaMapAnimatablePanel* panel = Panel("Panel", true, true);
    engine::CanvasGroup* group = panel->canvasGroup.get();
    panel->Show();
    e.RunFrames(1);
    EXPECT_FLOAT_EQ(group->alpha(), 1);  // the start makes it opaque; the animation only grows it
    EXPECT_TRUE(group->blocksRaycasts());
    e.RunFor(0.5);
    panel->Hide();
    e.RunFrames(2);
    EXPECT_TRUE(group->blocksRaycasts());  // still fading
    e.RunFor(0.5);
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    EXPECT_FALSE(group->blocksRaycasts());
}

// If the hide went on beside the show, its end would make the group transparent and let clicks
// through again. The half second run is longer than both animations, so such a late end would show
// up in the checks.
TEST_F(MetaMapUIFixture, PanelShowStopsARunningHide) {
    MetaMapAnimatablePanel* panel = Panel("Panel");
    engine::CanvasGroup* group = panel->canvasGroup.get();
    panel->Hide();
    e.RunFrames(2);
    panel->Show();
    e.RunFor(0.5);
    EXPECT_FALSE(panel->hideAnimation && panel->hideAnimation->isPlaying);
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    EXPECT_TRUE(group->blocksRaycasts());
}

TEST_F(MetaMapUIFixture, PanelWithoutProxyPlaysNothingAndLocksItsGroup) {
    MetaMapAnimatablePanel* panel = Panel("Panel");
    panel->Show();
    ASSERT_TRUE(panel->showAnimation);
    // The handle of the first show is still set at this point. A show that cannot play must clear
    // it, or later code would take the old animation for the current one. Locking and unlocking
    // need no proxy, as they just set the two flags of the group.
    panel->animationProxy = nullptr;
    panel->Show();
    EXPECT_FALSE(panel->showAnimation);
    panel->Hide();
    EXPECT_FALSE(panel->hideAnimation);
    panel->LockObject();
    EXPECT_FALSE(panel->canvasGroup->blocksRaycasts());
    EXPECT_FALSE(panel->canvasGroup->interactable());
    panel->UnlockObject();
    EXPECT_TRUE(panel->canvasGroup->blocksRaycasts());
    EXPECT_TRUE(panel->canvasGroup->interactable());
}

// ---- Modes -----------------------------------------------------------------------------------

TEST_F(MetaMapUIFixture, ShowHomeInHomeModeActsOnlyWhenForced) {
    // The switch starts in home mode, so an unforced call returns without touching panels or quest
    // views. The forced one runs the whole switch again although the mode does not change.
    MetaMapUIController* ui = Controller();
    ui->ShowHome(false);
    EXPECT_EQ(quests->minimized, 0);
    EXPECT_FALSE(home[0]->showAnimation);
    ui->ShowHome(true);
    EXPECT_EQ(quests->minimized, 1);
    EXPECT_TRUE(home[0]->showAnimation);
    EXPECT_TRUE(home[1]->showAnimation);     // inactive, still shown by the home switch
    EXPECT_TRUE(questPanel->hideAnimation);  // active: hidden again
    EXPECT_TRUE(ui->homeVisible);
}

// One switch has to change five things together: the mode flag, the panels, the button's sprite,
// the entry for the back key and the quest views. Going back must undo them all, including the
// entry, or the next back key would still be taken by this screen.
TEST_F(MetaMapUIFixture, QuestModeSwapsPanelsSpriteAndBackStackAndTheBackKeyReturns) {
    MetaMapUIController* ui = Controller();
    ui->ShowQuests(false);
    EXPECT_FALSE(ui->homeVisible);
    EXPECT_FALSE(ui->IsHomeVisible());
    EXPECT_TRUE(home[0]->hideAnimation);
    EXPECT_FALSE(home[1]->hideAnimation);  // inactive: neither hidden nor shown
    EXPECT_TRUE(questPanel->showAnimation);
    EXPECT_EQ(image->sprite(), pressedSprite);
    EXPECT_TRUE(OnStack());
    EXPECT_EQ(quests->maximized, 1);

    // The count stays at 1 because asking for the current mode without force does nothing.
    ui->ShowQuests(false);  // already there
    EXPECT_EQ(quests->maximized, 1);

    ui->OnGoBackInputReceived();
    EXPECT_TRUE(ui->homeVisible);
    EXPECT_EQ(image->sprite(), defaultSprite);
    EXPECT_FALSE(OnStack());
    EXPECT_EQ(quests->minimized, 1);
    EXPECT_TRUE(questPanel->hideAnimation);
}

TEST_F(MetaMapUIFixture, MapScrollLockRefusesQuestModeUnlessForcedAndStopsTheToggle) {
    MetaMapUIController* ui = Controller();
    // The toggle button makes an unforced switch, so the lock stops it as it stops
    // ShowQuests(false). No change is announced either, as nothing changed. Force goes past the
    // lock.
    tolvanne::MetaMapViewController::BuildModeLock = true;
    ui->ShowQuests(false);
    EXPECT_TRUE(ui->homeVisible);
    button->Press();
    EXPECT_TRUE(ui->homeVisible);
    EXPECT_EQ(changed, 0);
    ui->ShowQuests(true);
    EXPECT_FALSE(ui->homeVisible);
    tolvanne::MetaMapViewController::BuildModeLock = false;
}

// The announcement belongs to the toggle and comes once per press in either direction, next to
// exactly one call to the quest views.
TEST_F(MetaMapUIFixture, ToggleButtonSwitchesBothWaysAndAnnouncesEachTime) {
    MetaMapUIController* ui = Controller();
    button->Press();
    EXPECT_FALSE(ui->homeVisible);
    EXPECT_EQ(changed, 1);
    button->Press();
    EXPECT_TRUE(ui->homeVisible);
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(quests->maximized, 1);
    EXPECT_EQ(quests->minimized, 1);
}

TEST_F(MetaMapUIFixture, ToggleWaitsOutABlockedBottomPanelAndThenReChecksTheBadges) {
    auto* canvasObject = engine::GameObject::Create("GameCanvas");
    canvasObject->AddComponent<tolvanne::CanvasController>();
    auto* canvas = canvasObject->AddComponent<tolvanne::CanvasControllerProxy>();
    auto* badge = engine::GameObject::Create("Badge")->AddComponent<FlagBadge>();
    // The frame runs before the controller is created, so canvas and badge are already up. The
    // badge's count is still 0 after the refused press, which shows that the single check later on
    // comes from the press that succeeded.
    e.RunFrames(1);
    MetaMapUIController* ui = Controller();
    ui->canvasController = canvas;
    // Passing false blocks the bottom panel. The refused press is dropped, not remembered: after
    // the unlock the button has to be pressed again.
    canvas->BottomPanelUnlock(false);
    button->Press();
    EXPECT_TRUE(ui->homeVisible);
    EXPECT_EQ(badge->checks, 0);
    EXPECT_EQ(changed, 0);
    canvas->BottomPanelUnlock(true);
    button->Press();
    EXPECT_FALSE(ui->homeVisible);
    EXPECT_EQ(badge->checks, 1);
    EXPECT_EQ(changed, 1);
}

TEST_F(MetaMapUIFixture, ToggleStaysDeadBrieflyAfterATapToContinue) {
    // The view is created before the controller and is not handed to it, so the controller
    // subscribes to the tap event by itself.
    auto* view = engine::GameObject::Create("View")->AddComponent<tolvanne::MetaMapViewController>();
    e.RunFrames(1);
    MetaMapUIController* ui = Controller();
    view->onTapToContinueClicked.Invoke();
    // The button is still dead 0.2 s after the tap and works again after 0.3 s in all. The press
    // made in between is lost and does not switch later.
    e.RunFor(0.2);
    button->Press();
    EXPECT_TRUE(ui->homeVisible);
    e.RunFor(0.1);
    button->Press();
    EXPECT_FALSE(ui->homeVisible);
}

TEST_F(MetaMapUIFixture, CompletedMapForcesHomeMode) {
    MetaMapUIController* ui = Controller();
    ui->ShowQuests(false);
    // The event is static and outlives the controller. The second Invoke comes after the
    // controller has been destroyed and must find no listener, because a subscription left behind
    // would call into a freed object.
    tolvanne::MetaMapViewController::onMapCompletion.Invoke(0);
    EXPECT_TRUE(ui->homeVisible);
    EXPECT_EQ(quests->minimized, 1);
    engine::Object::Destroy(ui->gameObject());
    e.RunFrames(1);
    tolvanne::MetaMapViewController::onMapCompletion.Invoke(1);  // gone: no listener left
}

// The procedures are looked up by name, and at() throws if one is not registered. No frame is run
// between the call and the checks, so both bars must change at once and not through an animation.
TEST_F(MetaMapUIFixture, TutorialHidesAndShowsBothBars) {
    MetaMapUIController* ui = Controller();
    tolvanne::ITutorialClient::Procedures procedures;
    ui->GetTutorialProcedures(procedures);
    procedures.at("HideMetaUI")();
    for (engine::CanvasGroup* group : {bottom, top}) {
        EXPECT_FLOAT_EQ(group->alpha(), 0);
        EXPECT_FALSE(group->interactable());
        EXPECT_FALSE(group->blocksRaycasts());
    }
    procedures.at("ShowMetaUI")();
    for (engine::CanvasGroup* group : {bottom, top}) {
        EXPECT_FLOAT_EQ(group->alpha(), 1);
        EXPECT_TRUE(group->interactable());
        EXPECT_TRUE(group->blocksRaycasts());
    }
}

// The first controller stays the instance, and the later one is removed by the end of the frame.
// The order of creation decides, not which of them is wired.
TEST_F(MetaMapUIFixture, SecondControllerGivesWayToTheFirst) {
    MetaMapUIController* ui = Controller();
    const engine::Ref<MetaMapUIController> extra(
        engine::GameObject::Create("Extra")->AddComponent<MetaMapUIController>());
    e.RunFrames(1);
    EXPECT_EQ(MetaMapUIController::Instance(), ui);
    EXPECT_FALSE(extra);  // the engine freed it: a weak handle, not a pointer, may say so
}

TEST_F(MetaMapUIFixture, TheViewForwardsToItsSwitchAndLeavingBuildModeShowsHome) {
    auto* go = engine::GameObject::Create("View");
    // Kept inactive while the components are added and the view gets its model, so that the
    // references are in place when the object is switched on.
    go->SetActive(false);
    auto* model = go->AddComponent<tolvanne::MetaMapController>();
    auto* view = go->AddComponent<tolvanne::MetaMapViewController>();
    view->controller = model;
    auto* proxy = go->AddComponent<tolvanne::MetaMapViewProxy>();
    go->SetActive(true);
    MetaMapUIController* ui = Controller();
    // The view has no switch assigned yet, so the call has to end in the view without an error and
    // leave the mode as it is.
    proxy->ShowQuests(false);  // not wired yet: nothing to forward to
    EXPECT_TRUE(ui->homeVisible);
    view->UIcontroller = ui;
    proxy->ShowQuests(false);
    EXPECT_FALSE(ui->homeVisible);
    model->ShowHome();  // the model leaves the building mode
    EXPECT_TRUE(ui->homeVisible);
    proxy->ToggleMetaScreen();
    EXPECT_FALSE(ui->homeVisible);
    // ShowQuests through the proxy and the model's ShowHome have already changed the mode by now,
    // yet the count is 1: a direct switch is not announced, only the toggle is.
    EXPECT_EQ(changed, 1);
    proxy->ShowHome(false);
    EXPECT_TRUE(ui->homeVisible);
    proxy->ShowHome(true);
    // Three returns to home: the model's ShowHome, the unforced call from quest mode and the
    // forced one while home was already showing.
    EXPECT_EQ(quests->minimized, 3);
}

// ---- Tab image -------------------------------------------------------------------------------

TEST_F(MetaMapUIFixture, TabImageSwapsSpriteAndParent) {
    auto* on = engine::GameObject::Create("On")->transform();
    auto* off = engine::GameObject::Create("Off")->transform();
    auto* go = engine::GameObject::Create("Tab");
    // Inactive until sprites and parents are assigned, because enabling the object already applies
    // the inactive look and needs them.
    go->SetActive(false);
    auto* image = go->AddComponent<engine::Image>();
    auto* swap = go->AddComponent<tolvanne::ButtonImageSwap>();
    swap->myImage = image;
    swap->active = pressedSprite;
    swap->inactive = defaultSprite;
    swap->onTabParent = on;
    swap->offTabParent = off;
    swap->swapParent = true;
    go->SetActive(true);  // enabled without SwapOnStart: inactive
    EXPECT_EQ(image->sprite(), defaultSprite);
    EXPECT_EQ(go->transform()->parent(), off);
    swap->SetActive();
    EXPECT_EQ(image->sprite(), pressedSprite);
    EXPECT_EQ(go->transform()->parent(), on);
    // With swapParent off, only the sprite follows the state. The image stays under the parent it
    // had, even though that is the one for the active tab.
    swap->swapParent = false;
    swap->SetInactive();
    EXPECT_EQ(image->sprite(), defaultSprite);
    EXPECT_EQ(go->transform()->parent(), on);
}

}  // namespace
