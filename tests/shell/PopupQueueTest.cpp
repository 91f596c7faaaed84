// The popup queue: the launch queue's order, cap and skipped candidates, the post-level-up sequence
// with its forced-last popup, sequences started over an open popup, the launch-only opens and
// closes, the panels blocked while a sequence runs, the table's lookups and a malformed remote value.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/economy/ExperienceController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/diag/Debug.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "meta/MetaMapController.h"
#include "meta/MetaMapProxy.h"
#include "shell/popups/PopupController.h"
#include "shell/popups/PopupProxy.h"
#include "support/LiveMetaMap.h"

using namespace tolvanne;

namespace {

constexpr double kDt = 1.0 / 60;

// One row of the popup table, in the field order that Table copies by position. A lower priority
// opens earlier and -1 keeps the popup out of that queue: {"Low", 1, 2, -1, 0, true} can open at
// launch with priority 2 but not after a level-up.
struct Entry {
    const char* name;
    int id;
    int launch;
    int postLevelUp;
    int threshold;
    bool active;
};

class PopupQueueTest : public ::testing::Test {
protected:
    // Experience and the building level sum are static and survive from test to test, so they are
    // reset here before anything reads them and again in the destructor.
    PopupQueueTest() {
        engine::Debug::SetEchoToStderr(false);
        ExperienceController::ResetStaticState();
        MetaMapController::SetSumOfBuildingsLevels(0);
        auto* experience = engine::GameObject::Create("Experience");
        experience->AddComponent<ExperienceController>()->metaMapProxy =
            experience->AddComponent<MetaMapProxy>();
        config = e.CreateAsset<PopupConfig>("PopupConfig");
        config->configData.popupCap = 3;
        panel = Ui(nullptr, "MainPanel")->AddComponent<engine::CanvasGroup>();
        controller = MakeController();
        // The event is static and the listener captures the fixture. The token is kept so that the
        // destructor can remove it; otherwise a later sequence would write into a destroyed log.
        finished = PopupController::onPopupSequenceFinished().Add([this] { log.push_back("finished"); });
    }
    ~PopupQueueTest() override {
        PopupController::onPopupSequenceFinished().Remove(finished);
        MetaMapController::SetSumOfBuildingsLevels(0);
        ExperienceController::ResetStaticState();
    }

    static engine::GameObject* Ui(engine::GameObject* parent, const std::string& name) {
        auto* go = engine::GameObject::Create(name, parent ? parent->transform() : nullptr);
        go->AddComponent<engine::RectTransform>();
        return go;
    }
    // The table and the blocked panels are assigned inside the batch, before the controller goes
    // live. Calling this again makes a new controller that replaces the earlier one and counts its
    // launch delay afresh.
    PopupController* MakeController() {
        e.BeginLifecycleBatch();
        auto* c = engine::GameObject::Create("PopupController")->AddComponent<PopupController>();
        c->popupConfig = config;
        c->canvasGroupsToBlock = {panel};
        e.EndLifecycleBatch();
        return c;
    }
    // Rows are appended, not replaced. Lookups take the first match, so a test that wants a
    // different row for the same popup has to clear the settings first.
    void Table(std::initializer_list<Entry> entries) {
        for (const Entry& x : entries)
            config->configData.popupOnLaunchSettings.push_back(
                {x.name, x.id, x.launch, x.postLevelUp, x.threshold, x.active});
    }
    // The level is one more than the sum of building levels: Level(5) stores 4, and the fixture's
    // sum of 0 means level 1.
    void Level(int level) { MetaMapController::SetSumOfBuildingsLevels(level - 1); }

    // A popup shown through its canvas group; its opens and closes are logged.
    PopupProxy* Popup(const std::string& name, int id) {
        auto* go = Ui(nullptr, name);
        e.BeginLifecycleBatch();
        auto* group = go->AddComponent<engine::CanvasGroup>();
        // Starts hidden, so an alpha of 1 later can only come from an open.
        group->setAlpha(0);
        auto* proxy = go->AddComponent<PopupProxy>();
        // Name and ID are what ties the popup to its table row; a popup whose pair is in no row
        // gets the config's fallbacks.
        proxy->spotData = {name, id};
        proxy->popup = group;
        e.EndLifecycleBatch();
        // The name is captured by value because the listener outlives this call.
        proxy->AddOnPopupOpenListener([this, name] { log.push_back("open " + name); });
        proxy->AddOnPopupCloseListener([this, name] { log.push_back("close " + name); });
        return proxy;
    }
    // A launch popup whose owner shows it: the queue's open runs the owner's action.
    PopupProxy::CloseAction LaunchPopup(const std::string& name, int id, PopupProxy** made = nullptr) {
        PopupProxy* proxy = Popup(name, id);
        if (made) *made = proxy;
        // The returned action is how the owner reports the popup closed. The queue waits for it,
        // so a test that never calls it leaves the sequence standing at this popup.
        return proxy->RegisterPopupOpenOnLaunch([this, name] { log.push_back("owner opens " + name); });
    }
    // Runs one frame more than the delay, so on return the queue is built and its first popup has
    // been asked to open.
    void Launch() { e.RunFrames(PopupController::kLaunchDelayFrames + 1, kDt); }
    bool PanelTakesInput() const { return panel->interactable() && panel->blocksRaycasts(); }
    // Hands over the lines logged since the last call. The clear is needed because a moved-from
    // vector has no guaranteed content, and leftovers would show up in the next comparison.
    std::vector<std::string> Taken() {
        auto out = std::move(log);
        log.clear();
        return out;
    }
    using Lines = std::vector<std::string>;

    // The engine is declared first: metaMap is constructed from it, and members are destroyed in
    // reverse order, so the engine goes last.
    engine::Engine e;
    testsupport::LiveMetaMap metaMap{e};
    PopupConfig* config = nullptr;
    engine::CanvasGroup* panel = nullptr;
    PopupController* controller = nullptr;
    engine::ListenerToken finished;
    std::vector<std::string> log;
};

TEST_F(PopupQueueTest, TheLaunchQueueOpensByPriorityUpToTheCapAndSkippedCandidatesTakeNoPlace) {
    Level(5);
    config->configData.popupCap = 2;
    // Three rows qualify, with launch priorities 0, 1 and 2 for two places. The others fail one
    // condition each: threshold 6 at level 5, switched off, priority -1, or held back by the flag
    // set below. TooHigh, Off and Held have priority 0, so if skipped candidates used up places,
    // Second would not open.
    Table({{"Low", 1, 2, -1, 0, true},
           {"First", 2, 0, -1, 0, true},
           {"Second", 3, 1, -1, 0, true},
           {"TooHigh", 4, 0, -1, 6, true},
           {"Off", 5, 0, -1, 0, false},
           {"Out", 6, -1, 0, 0, true},
           {"Held", 7, 0, -1, 0, true}});
    auto closeLow = LaunchPopup("Low", 1);
    auto closeFirst = LaunchPopup("First", 2);
    auto closeSecond = LaunchPopup("Second", 3);
    LaunchPopup("TooHigh", 4);
    LaunchPopup("Off", 5);
    LaunchPopup("Out", 6);
    LaunchPopup("Unlisted", 99);
    PopupProxy* held = nullptr;
    LaunchPopup("Held", 7, &held);
    // Set after the registration and still honoured, because candidates are tested when the queue
    // is built and not when they register.
    held->setShouldNotPopupOnLaunch(true);

    // Stops two frames short of the delay, so a queue built too early would be noticed here.
    e.RunFrames(PopupController::kLaunchDelayFrames - 2, kDt);
    EXPECT_FALSE(controller->launchQueueBuilt());
    EXPECT_TRUE(log.empty());
    Launch();
    ASSERT_TRUE(controller->launchQueueBuilt());
    // One at a time: the next opens when the one before reports closed.
    EXPECT_EQ(Taken(), Lines{"owner opens First"});
    EXPECT_FALSE(PanelTakesInput());
    closeFirst();
    EXPECT_EQ(Taken(), (Lines{"close First", "owner opens Second"}));
    EXPECT_FALSE(PanelTakesInput());
    closeSecond();
    EXPECT_EQ(Taken(), (Lines{"close Second", "finished"}));
    EXPECT_TRUE(PanelTakesInput());
    EXPECT_FALSE(controller->sequenceRunning());
    // The third by priority had no place left.
    closeLow();
    // The close event still reaches the listeners, but with no sequence running it raises no
    // second "finished".
    EXPECT_EQ(Taken(), Lines{"close Low"});
}

TEST_F(PopupQueueTest, AnEmptyLaunchQueueEndsAtTheBuildAndLeavesThePanelsTakingInput) {
    struct Case {
        const char* what;
        int cap;
        bool registered;
        bool withConfig;
    };
    for (const Case& c : {Case{"cap 0", 0, true, true}, Case{"negative cap", -2, true, true},
                          Case{"nothing registered", 3, false, true}, Case{"no table", 3, true, false}}) {
        SCOPED_TRACE(c.what);
        // The config is shared by all rounds and Table appends, so the previous round's row has to
        // go first.
        config->configData.popupOnLaunchSettings.clear();
        Table({{"Offer", 1, 0, -1, 0, true}});
        config->configData.popupCap = c.cap;
        // A controller builds its launch queue once, so each case needs a new one.
        controller = MakeController();
        // Taken away after the wiring but before the first frame, so the build itself meets the
        // missing table.
        if (!c.withConfig) controller->popupConfig = nullptr;
        if (c.registered) LaunchPopup("Offer", 1);
        Launch();
        EXPECT_EQ(Taken(), Lines{"finished"});
        EXPECT_TRUE(PanelTakesInput());
        EXPECT_TRUE(controller->popupQueue().empty());
        e.RunFrames(5, kDt);
        EXPECT_TRUE(log.empty());  // raised once
    }
}

TEST_F(PopupQueueTest, EqualPrioritiesKeepTheOrderOfRegistration) {
    // B has launch priority 0 and the rest share 1. Registered as D, A, B, C, they must open as B,
    // D, A, C, which needs a stable sort. All post-level-up priorities are 0, so there the order
    // of registration decides alone.
    Table(
        {{"A", 1, 1, 0, 0, true}, {"B", 2, 0, 0, 0, true}, {"C", 3, 1, 0, 0, true}, {"D", 4, 1, 0, 0, true}});
    config->configData.popupCap = 4;
    std::vector<PopupProxy::CloseAction> closes;
    for (const auto& [name, id] :
         std::vector<std::pair<std::string, int>>{{"D", 4}, {"A", 1}, {"B", 2}, {"C", 3}})
        closes.push_back(LaunchPopup(name, id));
    Launch();
    // The actions are stored in order of registration (D, A, B, C), so indices 2, 0, 1, 3 close B,
    // D, A, C, the order in which they open.
    for (auto& close : {closes[2], closes[0], closes[1], closes[3]}) close();
    EXPECT_EQ(Taken(), (Lines{"owner opens B", "close B", "owner opens D", "close D", "owner opens A",
                              "close A", "owner opens C", "close C", "finished"}));

    // The post-level-up sequence sorts the same way.
    for (const auto& [name, id] : std::vector<std::pair<std::string, int>>{{"C", 3}, {"A", 1}, {"D", 4}})
        Popup(name, id)->AddToSequence(false);
    PopupController::StartPostLevelUpSequence();
    // Closing a popup opens the next one within the same call, so the current popup has to be read
    // anew each round.
    for (int i = 0; i < 3; ++i) controller->currentPopup()->Close();
    EXPECT_EQ(Taken(), (Lines{"open C", "close C", "open A", "close A", "open D", "close D", "finished"}));
}

TEST_F(PopupQueueTest, APopupRegisteredAfterTheBuildNeverReachesTheLaunchQueue) {
    Table({{"Late", 1, 0, -1, 0, true}});
    Launch();
    EXPECT_EQ(Taken(), Lines{"finished"});
    LaunchPopup("Late", 1);
    e.RunFrames(PopupController::kLaunchDelayFrames * 2, kDt);
    EXPECT_TRUE(log.empty());
    // The late popup is accepted as a candidate and stays in the list, but the build that would
    // have read the list is already over.
    EXPECT_EQ(controller->popupsToShowOnLaunch().size(), 1u);
}

TEST_F(PopupQueueTest, ThePostLevelUpSequenceDropsNegativePrioritiesAndSkipsTheLaunchTests) {
    Level(1);
    // A cap of 0 empties the launch queue and also shows that the cap does not bind the
    // post-level-up sequence, where two popups open below.
    config->configData.popupCap = 0;
    Table({{"Vote", 1, -1, 0, 9, false}, {"Sale", 2, 0, 1, 9, true}, {"Never", 3, 0, -1, 0, true}});
    Launch();
    Taken();
    PopupProxy* vote = Popup("Vote", 1);
    PopupProxy* sale = Popup("Sale", 2);
    PopupProxy* never = Popup("Never", 3);
    // Sale is added before Vote although its priority is 1 against 0, so the opening order proves
    // the sort.
    sale->AddToSequence(false);
    vote->AddToSequence(false);
    never->AddToSequence(false);
    // Has no row, so its priority falls back to -1 and it is dropped just like Never.
    Popup("Unlisted", 50)->AddToSequence(false);

    PopupController::StartPostLevelUpSequence();
    // Below their thresholds and one switched off: this queue does not ask.
    EXPECT_EQ(Taken(), Lines{"open Vote"});
    EXPECT_FALSE(PanelTakesInput());
    // The open popup has already left the queue and only Sale is waiting. The candidate list was
    // emptied when the sequence was built.
    EXPECT_EQ(controller->popupQueue().size(), 1u);
    EXPECT_TRUE(controller->popupsToShow().empty());
    vote->Close();
    sale->Close();
    EXPECT_EQ(Taken(), (Lines{"close Vote", "open Sale", "close Sale", "finished"}));
    EXPECT_TRUE(PanelTakesInput());
    // The dropped candidates are not kept for the next level-up.
    PopupController::StartPostLevelUpSequence();
    EXPECT_EQ(Taken(), Lines{"finished"});
}

TEST_F(PopupQueueTest, TheForcedLastPopupEndsTheNextSequenceAndTheEndComesWhenItCloses) {
    Table({{"Sale", 2, 0, 0, 0, true}});
    config->configData.popupCap = 0;
    Launch();
    Taken();
    PopupProxy* rate = Popup("Rate", 40);  // no entry: shown whatever the table says
    PopupProxy* earlier = Popup("Earlier", 41);
    // There is a single place for a forced last popup, so the next call overwrites this one and
    // Earlier does not open in this test.
    earlier->AddToSequence(true);
    rate->AddToSequence(true);  // replaces the earlier one
    PopupProxy* sale = Popup("Sale", 2);
    sale->AddToSequence(false);

    PopupController::StartPostLevelUpSequence();
    EXPECT_EQ(Taken(), Lines{"open Sale"});
    // It is held apart from the queue until the queue runs out, and released when it opens so that
    // the following sequence does not show it again.
    EXPECT_EQ(controller->forcedLastPopup(), rate);
    sale->Close();
    EXPECT_EQ(Taken(), (Lines{"close Sale", "open Rate"}));
    EXPECT_EQ(controller->forcedLastPopup(), nullptr);
    EXPECT_FALSE(PanelTakesInput());
    rate->Close();
    EXPECT_EQ(Taken(), (Lines{"close Rate", "finished"}));
    EXPECT_TRUE(PanelTakesInput());

    // Alone, with an empty queue: it opens, and the end waits for it.
    rate->AddToSequence(true);
    PopupController::StartPostLevelUpSequence();
    EXPECT_EQ(Taken(), Lines{"open Rate"});
    // Frames passing do not end the sequence; only the popup's close does.
    e.RunFrames(3, kDt);
    EXPECT_TRUE(log.empty());
    rate->Close();
    EXPECT_EQ(Taken(), (Lines{"close Rate", "finished"}));

    // After the end, reopening and closing the last popup signals nothing.
    rate->Open();
    rate->Close();
    EXPECT_EQ(Taken(), (Lines{"open Rate", "close Rate"}));
    EXPECT_FALSE(controller->sequenceRunning());
}

TEST_F(PopupQueueTest, AForcedLastPopupWaitingAtTheLaunchEndsTheLaunchQueue) {
    Level(3);
    Table({{"Offer", 1, 0, -1, 0, true}});
    auto closeOffer = LaunchPopup("Offer", 1);
    PopupProxy* rate = Popup("Rate", 40);
    // The forced last place is not bound to a level-up: whichever sequence runs next uses it, here
    // the launch queue. Rate needs no table row for this.
    rate->AddToSequence(true);
    Launch();
    closeOffer();
    EXPECT_EQ(Taken(), (Lines{"owner opens Offer", "close Offer", "open Rate"}));
    rate->Close();
    EXPECT_EQ(Taken(), (Lines{"close Rate", "finished"}));
}

TEST_F(PopupQueueTest, ASequenceStartedOverAnOpenPopupOpensTheNextAtOnce) {
    Table({{"Offer", 1, 0, -1, 0, true}, {"Sale", 2, -1, 0, 0, true}});
    auto closeOffer = LaunchPopup("Offer", 1);
    Launch();
    EXPECT_EQ(Taken(), Lines{"owner opens Offer"});
    PopupProxy* sale = Popup("Sale", 2);
    sale->AddToSequence(false);
    // Offer has not reported closed, yet the new sequence does not wait for it; Sale becomes the
    // current popup immediately.
    PopupController::StartPostLevelUpSequence();
    EXPECT_EQ(Taken(), Lines{"open Sale"});
    // The earlier popup no longer drives the queue.
    closeOffer();
    EXPECT_EQ(Taken(), Lines{"close Offer"});
    EXPECT_EQ(controller->currentPopup(), sale);
    // Two sequences were started but the end is raised once, because the second took over from the
    // first.
    sale->Close();
    EXPECT_EQ(Taken(), (Lines{"close Sale", "finished"}));
}

TEST_F(PopupQueueTest, APopupThatClosesWhileItOpensStillAdvancesTheQueue) {
    Table({{"Sale", 2, -1, 0, 0, true}});
    Launch();
    Taken();
    // Both routes are tried, since a popup from the queue and the forced last one are opened at
    // different points of the sequence.
    for (const bool forcedLast : {false, true}) {
        SCOPED_TRACE(forcedLast);
        PopupProxy* quick = Popup("Sale", 2);
        // An owner with nothing to show reports the popup closed at once.
        quick->AddPreOpenListener([quick] { quick->Close(); });
        quick->AddToSequence(forcedLast);
        PopupController::StartPostLevelUpSequence();
        const Lines taken = Taken();
        // The close arrives before the open call has returned. The sequence has to notice it and
        // still end exactly once; a missed close would leave it running with the panels blocked.
        EXPECT_EQ(std::count(taken.begin(), taken.end(), "finished"), 1);
        EXPECT_FALSE(controller->sequenceRunning());
        EXPECT_TRUE(PanelTakesInput());
    }
}

TEST_F(PopupQueueTest, ClearQueueKeepsTheOpenAndTheForcedLastPopup) {
    Table({{"A", 1, -1, 0, 0, true}, {"B", 2, -1, 1, 0, true}});
    Launch();
    Taken();
    PopupProxy* a = Popup("A", 1);
    a->AddToSequence(false);
    Popup("B", 2)->AddToSequence(false);
    PopupProxy* last = Popup("Last", 9);
    last->AddToSequence(true);
    PopupController::StartPostLevelUpSequence();
    // Drops B, which was still waiting, and gives the panels their input back although A is still
    // open. A stays current, so its close moves on to the forced last popup and the end is still
    // signalled.
    a->ClearQueue();
    EXPECT_TRUE(PanelTakesInput());
    EXPECT_TRUE(controller->popupQueue().empty());
    EXPECT_EQ(controller->currentPopup(), a);
    a->Close();
    last->Close();
    EXPECT_EQ(Taken(), (Lines{"open A", "close A", "open Last", "close Last", "finished"}));
}

TEST_F(PopupQueueTest, TheLaunchRegistrationOnlyRunsTheOwnersActionsUntilTheNextOpen) {
    Table({{"Offer", 1, 0, -1, 0, true}});
    PopupProxy* offer = nullptr;
    auto close = LaunchPopup("Offer", 1, &offer);
    // Registering for the launch sets both flags, which limit the next open and the next close to
    // their listeners.
    EXPECT_TRUE(offer->preOpenOnLaunch());
    EXPECT_TRUE(offer->preCloseOnLaunch());
    Launch();
    // The queue's open ran the owner's action only: nothing shown, no open event.
    EXPECT_EQ(Taken(), Lines{"owner opens Offer"});
    EXPECT_FLOAT_EQ(offer->popup->alpha(), 0);
    // A value that neither opening nor closing would set, so any change to the canvas group by the
    // close would show.
    offer->popup->setAlpha(0.5f);
    close();  // only the close event
    EXPECT_EQ(Taken(), (Lines{"close Offer", "finished"}));
    EXPECT_FLOAT_EQ(offer->popup->alpha(), 0.5f);
    // Each flag holds for one use, so from here on the same popup opens and closes in full.
    EXPECT_FALSE(offer->preOpenOnLaunch());
    EXPECT_FALSE(offer->preCloseOnLaunch());
    // Later opens run the owner's action first, then show the popup themselves.
    offer->Open();
    EXPECT_EQ(Taken(), (Lines{"owner opens Offer", "open Offer"}));
    EXPECT_FLOAT_EQ(offer->popup->alpha(), 1);
    EXPECT_TRUE(offer->popup->blocksRaycasts());
    offer->Close();
    EXPECT_FLOAT_EQ(offer->popup->alpha(), 0);
    EXPECT_FALSE(offer->popup->interactable());
}

TEST_F(PopupQueueTest, EachOpeningModeShowsAndHidesThePopupItsOwnWay) {
    // Each case sets the four mode switches and gives the state expected after Open and after
    // Close. The alpha columns are compared only for modes that do not toggle the game object.
    struct Case {
        const char* what;
        bool disable, alphaDriven, preOpenOnly, preCloseOnly;
        bool activeWhenOpen, activeWhenClosed;
        float alphaWhenOpen, alphaWhenClosed;
        bool openEvent;
    };
    for (const Case& c : {
             Case{"canvas group", false, false, false, false, false, false, 1, 0, true},
             Case{"activation", true, false, false, false, true, false, 0.3f, 0.3f, true},
             Case{"animation alpha", false, true, false, false, false, false, 0.3f, 0.3f, true},
             Case{"listeners only", false, false, true, true, false, false, 0.3f, 0.3f, false},
         }) {
        SCOPED_TRACE(c.what);
        PopupProxy* p = Popup(c.what, 1);
        // Starting from 0.3 separates the modes: the canvas group mode moves alpha to 1 and then
        // 0, while the animation and listener modes must leave it alone.
        p->popup->setAlpha(0.3f);
        // The object starts inactive, so only a mode that activates it can make activeWhenOpen
        // true.
        p->gameObject()->SetActive(false);
        p->disable = c.disable;
        p->alphaDrivenByAnimationData = c.alphaDriven;
        p->preOpenOnly = c.preOpenOnly;
        p->preCloseOnly = c.preCloseOnly;
        p->AddPreOpenListener([this] { log.push_back("pre-open"); });
        p->Open();
        EXPECT_EQ(p->gameObject()->activeSelf(), c.activeWhenOpen);
        if (!c.disable) {
            EXPECT_FLOAT_EQ(p->popup->alpha(), c.alphaWhenOpen);
        }
        p->Close();
        EXPECT_EQ(p->gameObject()->activeSelf(), c.activeWhenClosed);
        if (!c.disable) {
            EXPECT_FLOAT_EQ(p->popup->alpha(), c.alphaWhenClosed);
        }
        const std::string name = c.what;
        // The pre-open listener runs in every mode and the close event is always raised; only the
        // open event is missing when the open is limited to its listeners.
        const Lines expected = c.openEvent ? Lines{"pre-open", "open " + name, "close " + name}
                                           : Lines{"pre-open", "close " + name};
        EXPECT_EQ(Taken(), expected);
    }
}

TEST_F(PopupQueueTest, OpenCloseFollowsWhetherThePopupIsActive) {
    PopupProxy* p = Popup("Toggle", 1);
    // With this switch Open and Close set the active flag, the same flag OpenClose reads to choose
    // between them, so two calls bring the popup back to inactive.
    p->disable = true;
    p->gameObject()->SetActive(false);
    p->OpenClose();
    EXPECT_TRUE(p->gameObject()->activeSelf());
    p->OpenClose();
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_EQ(Taken(), (Lines{"open Toggle", "close Toggle"}));
}

TEST_F(PopupQueueTest, TheProxyStartsThePostLevelUpSequenceAtTheEndOfTheFrame) {
    Table({{"Sale", 2, -1, 0, 0, true}});
    Launch();
    Taken();
    PopupProxy* sale = Popup("Sale", 2);
    sale->AddToSequence(false);
    // Unlike the controller's static call, which opens the first popup before it returns, the
    // proxy's call only schedules the start; nothing is logged until the frame has run.
    sale->StartPostLevelUpSequence();
    EXPECT_TRUE(log.empty());
    e.RunFrame(kDt);
    EXPECT_EQ(Taken(), Lines{"open Sale"});
}

TEST_F(PopupQueueTest, AvailabilityNeedsANamedEntryAndItsLevel) {
    Table({{"OfferSale", 3, 0, 0, 4, true}});
    // With a fallback threshold of 0 a missing name would pass at any level, so the false expected
    // for "Missing" shows that an entry is required.
    config->LevelThreshold_Def = 0;
    PopupProxy* proxy = Popup("Any", 0);
    struct Case {
        const char* name;
        int level;
        bool available;
    };
    // The threshold is inclusive: 4 is refused at level 3 and accepted at level 4.
    for (const Case& c : {Case{"OfferSale", 3, false}, Case{"OfferSale", 4, true}, Case{"OfferSale", 9, true},
                          Case{"Missing", 9, false}, Case{"", 9, false}}) {
        Level(c.level);
        EXPECT_EQ(proxy->AvaiableOnCurrentLevel(c.name), c.available) << c.name << " at " << c.level;
    }
}

TEST(PopupConfigTest, LookupsTakeTheFirstEntryAndPopupsWithoutOneGetTheFallbacks) {
    engine::Engine e;
    auto* config = e.CreateAsset<PopupConfig>("PopupConfig");
    config->LevelThreshold_Def = 2;
    config->IsActive_Def = true;
    // Both rows are named "Sale". A lookup by name stops at the first and gives 5, 6 and false,
    // while ID 2 reaches the second and gives 9 and true.
    config->configData.popupOnLaunchSettings = {{"Sale", 1, 4, 5, 6, false}, {"Sale", 2, 7, 8, 9, true}};
    config->configData.popupCap = 3;
    EXPECT_EQ(config->GetPopupOnLaunchPriority(1), 4);
    EXPECT_EQ(config->GetPopupPostLevelUpPriority("Sale"), 5);
    EXPECT_EQ(config->GetPopupLevelThreshold("Sale"), 6);
    EXPECT_FALSE(config->IsPopupActive("Sale"));
    EXPECT_EQ(config->GetPopupLevelThreshold(2), 9);
    EXPECT_TRUE(config->IsPopupActive(2));
    // None of these IDs has a row. Both priorities then give -1, which keeps the popup out of
    // either queue, while threshold and activity come from the config's own defaults of 2 and
    // true.
    for (const int id : {0, 3, -1}) {
        EXPECT_EQ(config->GetPopupOnLaunchPriority(id), -1);
        EXPECT_EQ(config->GetPopupPostLevelUpPriority(id), -1);
        EXPECT_EQ(config->GetPopupLevelThreshold(id), 2);
        EXPECT_TRUE(config->IsPopupActive(id));
    }
    EXPECT_EQ(config->GetPopupOnLaunchPriority("Other"), -1);
    EXPECT_EQ(config->GetPopupCap(), 3);
}

TEST(PopupConfigTest, MalformedRemoteFieldsFallBackAndAreLoggedAndOtherTextIsRejected) {
    engine::Engine e;
    engine::Debug::SetEchoToStderr(false);
    auto* config = e.CreateAsset<PopupConfig>("PopupConfig");
    config->configID = "PopupConfig";
    // Set to 3 beforehand so that the 0 read later proves the malformed cap was replaced by its
    // fallback and not left as it was.
    config->configData.popupCap = 3;
    // Has to exist before Deserialize runs, as it collects what is logged from here on.
    engine::LogCapture logs;
    // The adjacent literals join into one JSON text with three faults: a word as a priority, a
    // string in place of an entry, and a word as the cap. The call still succeeds because the
    // outermost value is a complete object.
    ASSERT_TRUE(config->Deserialize(
        R"({"popupOnLaunchSettings":[{"popupName":"Sale","popupId":1,"onLaunchPriority":"first","isActive":true},)"
        R"("broken",{"popupName":"Pet","popupId":2,"onLaunchPriority":1,"postLevelUpPriority":2,"levelThreshold":3,)"
        R"("isActive":true}],"popupCap":"many"})"));
    EXPECT_TRUE(logs.contains("[Popups] PopupConfig: malformed values left at their fallbacks"));
    EXPECT_TRUE(logs.contains("popupCap"));
    // A broken field keeps its entry out of the queue; a broken entry matches nothing.
    EXPECT_EQ(config->GetPopupOnLaunchPriority(1), -1);
    // Only the malformed field falls back; the entry's other values are kept as read.
    EXPECT_TRUE(config->IsPopupActive(1));
    EXPECT_EQ(config->GetPopupOnLaunchPriority(2), 1);
    EXPECT_EQ(config->GetPopupLevelThreshold(2), 3);
    EXPECT_EQ(config->GetPopupCap(), 0);
    // The broken entry still takes up a row, so the rows after it keep their positions.
    EXPECT_EQ(config->configData.popupOnLaunchSettings.size(), 3u);
    EXPECT_EQ(config->GetPopupOnLaunchPriority(0), -1);

    // Not a record: refused, the table kept.
    for (const char* text : {"[1,2]", "{\"popupCap\":", "popups"}) {
        EXPECT_FALSE(config->Deserialize(text)) << text;
        EXPECT_EQ(config->GetPopupOnLaunchPriority(2), 1) << text;
    }
}

TEST_F(PopupQueueTest, ASecondControllerTakesThePlaceOfTheFirst) {
    // A Ref turns false once its object is destroyed, so it can be tested afterwards, which a raw
    // pointer could not.
    const engine::Ref<engine::GameObject> first(controller->gameObject());
    PopupController* second = MakeController();
    // The check comes after a frame, which gives the engine the chance to carry out the
    // destruction.
    e.RunFrame(kDt);
    EXPECT_FALSE(first);
    EXPECT_EQ(PopupController::instance.get(), second);
}

TEST_F(PopupQueueTest, TheTutorialTriggerFollowsTheEndOfEverySequence) {
    ITutorialTrigger::Procedures on;
    ITutorialTrigger::Procedures off;
    controller->GetEventRegistrationProcedures(on);
    controller->GetEventDeregistrationProcedures(off);
    ASSERT_EQ(on.size(), 1u);
    ASSERT_EQ(off.size(), 1u);
    ASSERT_EQ(on.count("OnPopupSequenceFinished"), 1u);
    int fired = 0;
    // Listeners are passed as shared pointers, so a removal can find its listener by identity;
    // std::function objects cannot be compared with each other.
    const auto listener = std::make_shared<const std::function<void()>>([&fired] { ++fired; });
    const auto other = std::make_shared<const std::function<void()>>([] {});
    on["OnPopupSequenceFinished"](listener);
    on["OnPopupSequenceFinished"](other);
    Launch();
    EXPECT_EQ(fired, 1);
    // Removing one listener must leave the other attached, so the next end still raises the count
    // to 2.
    off["OnPopupSequenceFinished"](other);
    // Nothing was added, so the sequence is empty and its end is raised within this call, with no
    // frame needed.
    PopupController::StartPostLevelUpSequence();
    EXPECT_EQ(fired, 2);
    off["OnPopupSequenceFinished"](listener);
    // The sequence ends again, but the counting listener has been removed, so the count stays at
    // 2.
    PopupController::StartPostLevelUpSequence();
    EXPECT_EQ(fired, 2);
}

}  // namespace
