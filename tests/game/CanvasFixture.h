/*
 * Builds a whole game canvas inside its own engine and notes, as strings in one shared list, what
 * the canvas, its proxy, the leaderboard's close event and a badge raise, so that a test can
 * compare the order across sources. A test calls Build first, which creates the scene, hooks up
 * the listeners and runs one frame; the helpers then press buttons, go back or call tutorial
 * procedures and advance time by frames. Analytics, floating texts and the data path are shared by
 * the whole process, so the constructor resets or redirects them and the destructor puts the path
 * back.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/economy/EconomyProxy.h"
#include "engine/TempFolder.h"
#include "engine/analytics/DTDAnalytics.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "events/LeaderboardControllerProxy.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/presentation/floatingtext/FloatingTextProxy.h"
#include "framework/presentation/input/CommandBufferController.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/ui/CustomButton.h"
#include "framework/ui/WarningIndicator.h"
#include "game/scenes/CanvasBuild.h"
#include "game/scenes/PresentationBuild.h"
#include "game/scenes/SceneBuild.h"
#include "shell/CanvasController.h"
#include "shell/screens/CanvasControllerProxy.h"
#include "shell/screens/TransitionView.h"

namespace canvastest {

// Seconds per frame: the 60 frames of Settle make one second, and the 90 of Switch make one and a
// half.
constexpr double kFrame = 1.0 / 60;

// A badge that notes each re-check it is asked for.
class NotingBadge : public tolvanne::WarningIndicator {
public:
    // Null until Build or the test sets it; checks made before that leave no entry.
    std::vector<std::string>* log = nullptr;
    void CheckIndicatorStatus() override {
        if (log) log->push_back("check " + name());
    }
};

// The game canvas as the scene builds it, on a bare board screen, with a back-command stack, an
// animation controller, the wallet's proxy and the analytics switches the canvas reads. Every
// event the canvas raises is noted in order.
class CanvasFixture : public ::testing::Test {
protected:
    // The engine and the temporary folder are members, so they already exist when this body runs.
    CanvasFixture() {
        savedPath_ = engine::Application::settings().persistentDataPath;
        engine::Application::settings().persistentDataPath = folder_.path();
        engine::DTDAnalytics::Reset();
        tolvanne::DTDSendAnalytics::Reset();
        tolvanne::FloatingTextProxy::ClearForTesting();
    }
    ~CanvasFixture() override {
        tolvanne::DTDSendAnalytics::Reset();
        engine::DTDAnalytics::Reset();
        engine::Application::settings().persistentDataPath = savedPath_;
    }

    // edit runs on the controller's fields before it is created.
    void Build(const std::function<void(tolvanne::CanvasController&)>& edit = {}) {
        // Fields set between the two batch calls, such as the analytics switches, the badge's log
        // and whatever edit changes, are in place before the controller starts. startOnBoard is
        // one that has to be set this early.
        e.BeginLifecycleBatch();
        tolvanne::PresentationBuild::Animations();
        auto* commandsObject = engine::GameObject::Create("CommandBufferController");
        commands = commandsObject->AddComponent<tolvanne::CommandBufferController>();
        commandsObject->AddComponent<tolvanne::CommandBufferControllerProxy>();
        engine::GameObject::Create("EconomyController")->AddComponent<tolvanne::EconomyProxy>();
        root = tolvanne::SceneBuild::Node(nullptr, "GameCanvas");
        tolvanne::SceneBuild::RootCanvas(root, 0);
        canvas = root->AddComponent<tolvanne::CanvasController>();
        board = tolvanne::SceneBuild::Node(root, "BoardScreen");
        tolvanne::CanvasBuild::GameCanvas(root);
        config = e.CreateAsset<tolvanne::DTDAnalyticsConfig>("DTDAnalyticsConfig");
        // Tests count reports of these kinds, so their switches must be on; a test that needs one
        // off clears it later through config.
        for (bool* on : {&config->configData.custom, &config->configData.play_click,
                         &config->configData.pet_lair_open, &config->configData.shop_opened})
            *on = true;
        tolvanne::DTDSendAnalytics::SetAnalytics(config);
        canvas->analyticsConfig = config;
        badge = engine::GameObject::Create("Badge")->AddComponent<NotingBadge>();
        badge->log = &events;
        if (edit) edit(*canvas);
        e.EndLifecycleBatch();
        // The proxy and the cover come with the built canvas instead of being added here. Listen
        // uses the proxy, so the lookup has to stay between the end of the batch and Listen.
        proxy = root->GetComponent<tolvanne::CanvasControllerProxy>();
        cover = canvas->transitionView.get();
        Listen();
        Frames(1);
    }

    void Listen() {
        using tolvanne::MetaScreenId;
        canvas->onScreenChanged.Add(
            [this](MetaScreenId id) { events.push_back("screen " + std::string(ToString(id))); });
        canvas->OnScreenChangedAnimationFinished.Add([this] { events.push_back("scrolled"); });
        canvas->onHomeScreenOpened.Add([this] { events.push_back("home"); });
        canvas->onCollectionTabOpened.Add([this](tolvanne::CollectionTabId tab) {
            events.push_back("collection " + std::to_string(static_cast<int>(tab)));
        });
        canvas->onToPetButtonClicked.Add([this] { events.push_back("pet"); });
        canvas->onToBoardButtonClicked.Add([this] { events.push_back("to board"); });
        canvas->onToMetaButtonClicked.Add([this] { events.push_back("to meta"); });
        canvas->onTransitionEnded.Add([this] { events.push_back("ended"); });
        proxyToken_ =
            proxy->AddOnTransitionBtweenMetaAndBoardEnded([this] { events.push_back("proxy ended"); });
        // This event belongs to no object of the fixture and outlives it, so the token is kept for
        // removal; a listener left behind would call into a destroyed fixture.
        closeToken_ = tolvanne::LeaderboardControllerProxy::OnCloseBoardEvent.Add(
            [this] { events.push_back("close board"); });
    }
    void TearDown() override {
        // The proxy is null when a test ended without calling Build.
        if (proxy) proxy->RemoveOnTransitionBtweenMetaAndBoardEnded(proxyToken_);
        tolvanne::LeaderboardControllerProxy::OnCloseBoardEvent.Remove(closeToken_);
    }

    void Frames(int n) { e.RunFrames(n, kFrame); }
    // Enough frames for any slide, scroll or half of a switch to end.
    void Settle() { Frames(60); }
    // A whole switch: both halves of the cover.
    void Switch() { Frames(90); }
    void Press(tolvanne::CustomButton* button) { button->onClick.Invoke(); }
    void Back() { commands->OnGoBackInputReceived(); }
    // The assertion leaves this helper before an unknown name would add an empty function to the
    // map and call it; the calling test itself goes on.
    void Procedure(const std::string& name) {
        tolvanne::ITutorialClient::Procedures procedures;
        canvas->GetTutorialProcedures(procedures);
        ASSERT_TRUE(procedures.count(name)) << name;
        procedures[name]();
    }
    bool CommandOnStack() const {
        const auto names = commands->CommandNames();
        return std::find(names.begin(), names.end(), canvas->name()) != names.end();
    }
    float ScrollX() const { return canvas->scrollRect->horizontalNormalizedPosition(); }
    // The first group stands for the whole side, and a partly faded one counts as shown.
    bool MetaShown() const { return canvas->canvasGroupsMeta.front()->alpha() > 0; }
    bool BoardShown() const { return canvas->canvasGroupsBoard.front()->alpha() > 0; }
    int CustomEventsNamed(const std::string& name) const {
        int n = 0;
        for (const auto& record : engine::DTDAnalytics::Snapshot().recent)
            if (record->report == "customEvent" && record->name == name) ++n;
        return n;
    }
    // The switch to the meta side from the board, to its end.
    void ToMeta() {
        Press(canvas->toMetaButton.get());
        Switch();
    }

    // Declared first so that it is destroyed after the other members; the pointers below are set
    // by Build and are not deleted here.
    engine::Engine e;
    tolvanne::CanvasController* canvas = nullptr;
    tolvanne::CanvasControllerProxy* proxy = nullptr;
    tolvanne::TransitionView* cover = nullptr;
    tolvanne::CommandBufferController* commands = nullptr;
    tolvanne::DTDAnalyticsConfig* config = nullptr;
    NotingBadge* badge = nullptr;
    engine::GameObject* root = nullptr;
    engine::GameObject* board = nullptr;
    std::vector<std::string> events;

private:
    enginetest::TempFolder folder_{"canvas-test"};
    std::string savedPath_;
    engine::ListenerToken proxyToken_;
    engine::ListenerToken closeToken_;
};

}  // namespace canvastest
