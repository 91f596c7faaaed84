// The out-of-energy popup: its offers for gems and for a video, the tutorial's free purchase, the
// back key, the low-energy glow and their reports.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/BoardModelFixture.h"
#include "board/economy/AnalyticsLines.h"
#include "board/economy/OutOfEnergyController.h"
#include "board/economy/OutOfEnergyControllerProxy.h"
#include "engine/analytics/DTDAnalytics.h"
#include "engine/render/Sprites.h"
#include "engine/ui/RectTransform.h"
#include "framework/ads/AdsConfig.h"
#include "framework/ads/AdsController.h"
#include "framework/ads/FakeAdsProvider.h"
#include "framework/presentation/animation/AnimationController.h"
#include "framework/presentation/input/CommandBufferController.h"
#include "framework/services/LocalizationController.h"
#include "framework/utilities/extensions/Ext.h"
#include "meta/MetaMapController.h"
#include "support/FadeAnimation.h"

using namespace tolvanne;

namespace {

using Lines = std::vector<std::string>;

// The success flag is ignored, and a lookup that writes nothing leaves the text empty. Tests that
// compare a label with a translation therefore also check that the translation is not empty.
std::string Translation(const char* term) {
    std::string text;
    LocalizationController::TryGetTranslation(term, text);
    return text;
}

// Builds the popup with working ads, command, animation and economy parts; only the video provider
// is a fake whose availability and pay-out the tests trigger by hand. Starting values are 37
// energy and 15 gems, enough for one purchase at 10 gems.
class OutOfEnergyControllerTest : public boardtest::BoardModelFixture {
protected:
    // The same spot name goes into the ads config, the caps and the controller's spot data, and it
    // is what the provider must be asked for. If they differed, the offer would be checked against
    // another spot.
    static constexpr const char* kSpot = "energyRefill";

    // Shared static state is reset first, then the ads config is prepared, then the objects are
    // built in one lifecycle batch, and only at the end are the caps and balances set.
    OutOfEnergyControllerTest() {
        AdsController::ResetSharedState();
        // Set before the AdsController is added, so that the controller gets the fake. The
        // returned shared pointer is the owner; the fixture keeps a plain pointer, valid only
        // while the ads code holds the provider.
        AdsController::providerFactory = [this] {
            auto made = std::make_shared<adstest::FakeAdsProvider>();
            provider = made.get();
            return made;
        };
        // Five quests lie above the spot's minimum of 2, so an opening offers the video unless a
        // test changes something.
        MetaMapController::SetTotalCompletedQuests(5);
        IAPShopProxy::ClearForTesting();
        FloatingTextProxy::ClearForTesting();
        adsConfig = e.CreateAsset<AdsConfig>("AdsConfig");
        AdsData ads;
        // For this spot 2 is the quest minimum, which must be exceeded, and 3 matches the cap that
        // is handed to the controller below.
        ads.rewardedAdSpotSettings = {{kSpot, true, 2, 3}};
        ads.RV_GLOBAL_CAP = 5;
        adsConfig->configData = adsConfig->configDataDefault = ads;
        adsConfig->initialized = true;
        adsConfig->OnEnable();
        // Turns on the reports that the tests expect. The pointers allow one loop to write fields
        // of the config in place.
        for (bool* on :
             {&analyticsConfig->configData.ads, &switches().buy_energy_shown, &switches().currency_balance,
              &switches().virtualCurrencyPayment, &switches().energy_refilled, &switches().currency_spent})
            *on = true;

        // Ads, commands, animation and the popup are created and wired in one batch, so the
        // popup's references are complete when it ends.
        e.BeginLifecycleBatch();
        auto* adsObject = engine::GameObject::Create("Ads");
        auto* adsController = adsObject->AddComponent<AdsController>();
        adsController->config = adsConfig;
        adsProxy = adsObject->AddComponent<AdsProxy>();
        auto* commandsObject = engine::GameObject::Create("CommandBufferController");
        commands = commandsObject->AddComponent<CommandBufferController>();
        auto* commandsProxy = commandsObject->AddComponent<CommandBufferControllerProxy>();
        auto* animationObject = engine::GameObject::Create("AnimationController");
        animationObject->AddComponent<AnimationController>();
        auto* animations = animationObject->AddComponent<AnimationProxy>();
        controller = BuildPopup(commandsProxy, animations);
        e.EndLifecycleBatch();
        AdsController::SetRewardedAdSpotCaps({{kSpot, 3}});
        AdsController::SetRewardedAdGlobalCap(5);
        // The 37 appears in the label "37/100" and as the balance in the refill reports, so
        // changing it means changing those texts as well.
        SetEnergy(37);
        SetGems(15);
        // Setting the balances can itself be reported, so the record is emptied before a test
        // begins.
        watch.Clear();
    }
    // Undoes the static changes, including the ad state whose factory captured this fixture, so
    // that nothing reaches into a destroyed test.
    ~OutOfEnergyControllerTest() override {
        AdsController::ResetSharedState();
        MetaMapController::SetTotalCompletedQuests(0);
        IAPShopProxy::ClearForTesting();
        FloatingTextProxy::ClearForTesting();
    }

    // A null parent makes a root object.
    engine::GameObject* Node(engine::GameObject* parent, const char* name) {
        auto* go = engine::GameObject::Create(name, parent ? parent->transform() : nullptr);
        go->AddComponent<engine::RectTransform>();
        return go;
    }
    // Returns the button and hands back its image through the pointer, because the controller
    // keeps the two in separate fields.
    CustomButton* Button(engine::GameObject* parent, const char* name, engine::Image** image) {
        auto* go = Node(parent, name);
        *image = go->AddComponent<engine::Image>();
        return go->AddComponent<CustomButton>();
    }
    // Fades last 0.2 s. Tests that run 0.5 s are therefore past the end, and one that runs 0.1 s
    // is in the middle.
    static AnimationData Fade(engine::CanvasGroup* group, float from, float to) {
        return testsupport::FadeAnimation(group, from, to, 0.2f);
    }

    // Assembles the hierarchy by hand and fills the controller's public fields. Called inside the
    // constructor's lifecycle batch, after the ads proxy exists, since it stores adsProxy. It also
    // sets the fixture's proxy member, so it does more than return the controller.
    OutOfEnergyController* BuildPopup(CommandBufferControllerProxy* commandsProxy,
                                      AnimationProxy* animations) {
        auto* root = Node(nullptr, "OutOfEnergyController");
        auto* c = root->AddComponent<OutOfEnergyController>();
        auto* popup = Node(root, "Popup");
        c->canvasEnergyInfoPopup = popup->AddComponent<engine::CanvasGroup>();
        c->popupContent = Node(popup, "Content");
        c->forDiamondsOption = Node(popup, "ForDiamondsOption");
        c->forAdsOption = Node(popup, "ForAdsOption");
        // Reused for each button. The value left by the exit button is not stored, as the
        // controller is given no image for it.
        engine::Image* image = nullptr;
        c->forDiamondsButton = Button(c->forDiamondsOption.get(), "ForDiamondsButton", &image);
        c->forDiamondsButtonImage = image;
        c->forAdsButton = Button(c->forAdsOption.get(), "ForAdsButton", &image);
        c->forAdsButtonImage = image;
        c->exitButton = Button(popup, "ExitButton", &image);
        c->buttonAdsAvailable = engine::Sprites::Get("UI/AdsAvailable");
        // Creates one text object per label and stores it through the field's address; the shared
        // name "Label" is harmless because the tests reach the texts through the fields.
        for (auto* label :
             {&c->diamondCost, &c->adRewardAmount, &c->diamondRewardAmount, &c->currentEnergyCounter})
            *label = Node(popup, "Label")->AddComponent<engine::Text>();
        c->lowEnergyLightVFX = Node(root, "LowEnergyGlow");
        AnimationUnit pulse;
        pulse.animationTarget = AnimationTarget::LocalScale;
        pulse.duration = 1;
        pulse.fromVector3 = engine::Vector3::one();
        pulse.toVector3 = {1.2f, 1.2f, 1};
        AnimationStage stage;
        stage.units = {pulse};
        c->lowEnergyLightVFXAnimationData.stages = {stage};
        // A loop count of -1 repeats the pulse without end, so the glow goes on until something
        // stops it.
        c->lowEnergyLightVFXAnimationData.outerLoopCount = -1;
        // Opening and closing animate the alpha of the same canvas group in opposite directions,
        // so an opening during the close has to take over from it.
        c->openPopupInfoAnimationData = Fade(c->canvasEnergyInfoPopup.get(), 0, 1);
        c->closePopupInfoAnimationData = Fade(c->canvasEnergyInfoPopup.get(), 1, 0);
        c->adSpotData = {0, kSpot};
        c->gameplayController = board;
        c->adsProxy = adsProxy;
        c->sfxProxy = root->AddComponent<SFXProxy>();
        c->analyticsProxy = root->AddComponent<AnalyticsProxy>();
        c->analyticsConfig = analyticsConfig;
        c->economyControllerProxy = economyProxy;
        c->commandBufferControllerProxy = commandsProxy;
        c->iapShopProxy = root->AddComponent<IAPShopProxy>();
        c->floatingTextProxy = root->AddComponent<FloatingTextProxy>();
        c->localizationProxy = root->AddComponent<LocalizationProxy>();
        c->animationProxy = animations;
        // The proxy sits on the popup's own object and is destroyed with it. The last test creates
        // another proxy elsewhere for that reason.
        proxy = root->AddComponent<OutOfEnergyControllerProxy>();
        return c;
    }

    // Returns a reference, so writing through it changes the config that the controller reads.
    DTDData& switches() { return analyticsConfig->configData; }
    static std::int64_t Gems() { return EconomyController::GetCurrencyAmount(CurrencyType::Gems); }
    static void SetGems(std::int64_t amount) {
        EconomyController::SetCurrency(CurrencyType::Gems, amount, "test", false, false);
    }
    // Shown from the opening until the canvas hides (the animations move its alpha only).
    bool Shown() const { return Ext::IsEnable(controller->canvasEnergyInfoPopup.get()); }
    std::string Label(const engine::Ref<engine::Text>& text) const { return text->text(); }
    // Seconds of frames of a fiftieth of a second.
    void Run(double seconds) { e.RunFrames(static_cast<int>(seconds * 50 + 0.5), 0.02); }
    // Acts as the back key: the command buffer decides what it closes, not the popup.
    void Back() { commands->OnGoBackInputReceived(); }

    // The popup's reports of these kinds and names ("event ad", "tree", "payment").
    Lines Reports() { return boardtest::ReportLines(watch); }
    // Keeps the order of the reports, not the order of the names. A name must be followed by a
    // space or be the whole line, so "event ad" takes "event ad ad_type=..." but would not take an
    // event whose name merely begins with "ad". Overlapping names would list a line twice.
    Lines ReportsNamed(const std::vector<std::string>& names) {
        Lines out;
        for (const auto& line : Reports())
            for (const auto& name : names)
                if (line.rfind(name + " ", 0) == 0 || line == name) out.push_back(line);
        return out;
    }

    // Declared here but initialised before the constructor body, so it already exists when the
    // setup runs; the Clear at the end of the constructor gives the tests an empty start.
    boardtest::AnalyticsWatch watch{e, analyticsConfig};
    AdsConfig* adsConfig = nullptr;
    // Filled in by the provider factory, not owned here.
    adstest::FakeAdsProvider* provider = nullptr;
    AdsProxy* adsProxy = nullptr;
    CommandBufferController* commands = nullptr;
    OutOfEnergyController* controller = nullptr;
    OutOfEnergyControllerProxy* proxy = nullptr;
};

// Checks one complete opening first and then repeats it with one condition of the video offer
// changed at a time.
TEST_F(OutOfEnergyControllerTest, OpeningShowsTheLabelsTheOffersAndReportsTheSource) {
    EXPECT_FALSE(Shown());
    int opened = 0;
    proxy->AddOnPopupOpened([&] { ++opened; });
    proxy->PopupOpen("spawn_attempt");
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(controller->IsOpen());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Label(controller->currentEnergyCounter), "37/100");
    // These texts agree with what the offers really do in later tests: a video takes 37 energy to
    // 57, and 10 gems take it to 137.
    EXPECT_EQ(Label(controller->adRewardAmount), "20");
    EXPECT_EQ(Label(controller->diamondCost), "10");
    EXPECT_EQ(Label(controller->diamondRewardAmount), "100");
    EXPECT_TRUE(controller->VideoOptionShown());
    EXPECT_EQ(controller->forAdsButtonImage->sprite(), controller->buttonAdsAvailable);
    // Opening registers one back command under the controller's name; closing has to remove it.
    EXPECT_EQ(commands->CommandNames(), Lines{"OutOfEnergyController"});
    EXPECT_EQ(ReportsNamed({"event buy_energy_shown"}),
              Lines{"event buy_energy_shown source='spawn_attempt'"});

    // Each rule of the video offer hides it.
    struct Case {
        const char* name;
        bool video;
        std::int32_t quests;
        std::int32_t cap;
        bool shown;
    };
    // The quest rule is strict: 3 completed quests show the offer with a minimum of 2, while
    // exactly 2 do not. The remaining rows fail on the video or on a cap of 0 although they have
    // enough quests.
    for (const Case& c :
         {Case{"offered", true, 3, 3, true}, Case{"no video", false, 5, 3, false},
          Case{"quests at the minimum", true, 2, 3, false}, Case{"capped", true, 5, 0, false}}) {
        SCOPED_TRACE(c.name);
        // The offer is decided on opening, so the popup is closed and given time to finish its
        // fade before the next conditions are set.
        controller->Exit();
        Run(0.5);
        provider->rewardedAvailable = c.video;
        MetaMapController::SetTotalCompletedQuests(c.quests);
        AdsController::SetRewardedAdSpotCaps({{kSpot, c.cap}});
        proxy->PopupOpen("energy_icon");
        EXPECT_EQ(controller->VideoOptionShown(), c.shown);
    }
}

// An opening without a video listens for availability and follows it both ways, while an opening
// that already offers the video does not listen.
TEST_F(OutOfEnergyControllerTest, AVideoBecomingAvailableLaterShowsTheOfferWithoutTheQuestCheck) {
    provider->rewardedAvailable = false;
    proxy->PopupOpen("energy_icon");
    EXPECT_FALSE(controller->VideoOptionShown());
    // With no quests completed an opening would not offer the video, yet the availability event
    // below shows it, so that path does not check quests.
    MetaMapController::SetTotalCompletedQuests(0);
    provider->availability.Invoke(true);
    EXPECT_TRUE(controller->VideoOptionShown());
    provider->availability.Invoke(false);
    EXPECT_FALSE(controller->VideoOptionShown());
    // An opening that offers the video leaves the availability event.
    controller->Exit();
    // Lets the closing fade end, so that the next opening starts from a hidden popup.
    Run(0.5);
    MetaMapController::SetTotalCompletedQuests(5);
    provider->rewardedAvailable = true;
    proxy->PopupOpen("energy_icon");
    // The option stays although the video is reported gone, because this opening did not subscribe
    // to the event.
    provider->availability.Invoke(false);
    EXPECT_TRUE(controller->VideoOptionShown());
}

// Follows a paid purchase through balances, callbacks, the back command, the fade and the reports.
TEST_F(OutOfEnergyControllerTest, GemsBuyTheEnergyUncappedAndCloseThePopup) {
    int added = 0;
    int forGems = 0;
    controller->AddOnEnergyAdded([&] { ++added; });
    controller->AddOnEnergyAddedForDiamonds([&] { ++forGems; });
    proxy->PopupOpen("energy_icon");
    // Drops the reports of the opening, leaving only those of the purchase.
    watch.Clear();
    controller->forDiamondsButton->onClick.Invoke();
    EXPECT_EQ(Gems(), 5);
    // 37 plus 100 gives 137, above the 100 shown in the label, so a purchase is not cut to the
    // maximum.
    EXPECT_EQ(Energy(), 137);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(forGems, 1);
    // The back command goes at once, while the canvas stays visible for its fade. A back key
    // pressed meanwhile therefore does not close the popup twice.
    EXPECT_TRUE(commands->CommandNames().empty());
    EXPECT_TRUE(Shown());  // until the closing animation ends
    Run(0.5);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(controller->IsOpen());
    // The balance of 37 is the energy before the grant. In the currency_balance event the value 10
    // is the price in gems, while the 100 energy appears as amount in energy_refilled and in the
    // payment.
    EXPECT_EQ(ReportsNamed({"event currency_balance", "event energy_refilled", "event currency_spent", "tree",
                            "payment"}),
              (Lines{"event currency_balance currency_name='energy' currency_type='energy' vector='in' "
                     "source='energy_refill' value=10",
                     "event energy_refilled option='gem' balance=37 amount=100 source='energy_buy'",
                     "event currency_spent currency_name='gem' amount=10 source='energy_buy'",
                     "tree energy_refil currency_type=hard_currency quantity=37",
                     "tree economy_hub economy_item_name=energy economy_item_type=board_currency "
                     "economy_item_vector=in economy_item_source=energy_refill",
                     "payment 'energy_refill' 'energy' 100 gem=10"}));
}

TEST_F(OutOfEnergyControllerTest, WithoutEnoughGemsTheShopOpensAndThePopupHidesWithItsBackCommand) {
    // One gem short of the price of 10.
    SetGems(9);
    proxy->PopupOpen("energy_icon");
    ASSERT_EQ(commands->CommandNames().size(), 1u);
    // Calls the button's action directly. The shop replaces the popup, so unlike a purchase this
    // path hides it without a fade.
    controller->AddEnergyForDiamonds();
    EXPECT_EQ(IAPShopProxy::LastOpenedSection(), 1);
    EXPECT_EQ(Gems(), 9);
    EXPECT_EQ(Energy(), 37);
    EXPECT_FALSE(Shown());  // at once
    EXPECT_FALSE(controller->IsOpen());
    EXPECT_TRUE(commands->CommandNames().empty());
    // A later back key finds nothing of the popup; the next opening registers once.
    int emptyBack = 0;
    // This event is raised when the back key finds no command, so one call shows that the popup
    // left none behind.
    commands->OnEmptyGoBackBufferCommandRequested.Add([&] { ++emptyBack; });
    Back();
    EXPECT_EQ(emptyBack, 1);
    EXPECT_FALSE(Shown());
    proxy->PopupOpen("energy_icon");
    // Opening an already open popup must not add a second command, or the first back key would
    // leave a stale one in the buffer.
    proxy->PopupOpen("energy_icon");
    EXPECT_EQ(commands->CommandNames(), Lines{"OutOfEnergyController"});
    Back();
    Run(0.5);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(commands->CommandNames().empty());
}

// Both ways out must remove the back command immediately and hide the canvas after the fade.
TEST_F(OutOfEnergyControllerTest, TheBackKeyAndTheExitButtonClose) {
    for (const bool back : {true, false}) {
        SCOPED_TRACE(back ? "back key" : "exit button");
        proxy->PopupOpen("energy_icon");
        if (back)
            Back();
        else
            controller->exitButton->onClick.Invoke();
        EXPECT_TRUE(commands->CommandNames().empty());
        Run(0.5);
        EXPECT_FALSE(Shown());
    }
    // Opening again while the close plays keeps the popup open.
    proxy->PopupOpen("energy_icon");
    controller->Exit();
    // Half of the 0.2 s fade has played when the popup is opened again.
    Run(0.1);
    proxy->PopupOpen("energy_icon");
    // Long enough for the interrupted close to have finished. If its end handler still ran, it
    // would hide the reopened popup.
    Run(0.5);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(commands->CommandNames(), Lines{"OutOfEnergyController"});
}

// The click only requests the video; energy is granted by the provider's pay-out event, and the
// handler for it is removed after one use.
TEST_F(OutOfEnergyControllerTest, AVideoGrantsEnergyAfterItsPayout) {
    int added = 0;
    controller->AddOnEnergyAdded([&] { ++added; });
    proxy->PopupOpen("energy_icon");
    // Another offer's forgotten pay-out handler is cleared first.
    int stale = 0;
    adsProxy->AddOnRewardedVideoAdRewardedListener([&] { ++stale; });
    watch.Clear();
    controller->forAdsButton->onClick.Invoke();
    EXPECT_EQ(provider->rewardedRequests, Lines{kSpot});
    // Nothing is granted yet, since a video that is requested may not have been watched to its
    // end.
    EXPECT_EQ(Energy(), 37);
    provider->rewarded.Invoke();
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(Energy(), 57);
    EXPECT_EQ(Gems(), 15);
    EXPECT_EQ(added, 1);
    // With the handler gone, the repeated pay-out below finds nobody to pay, and energy stays at
    // 57.
    EXPECT_TRUE(AdsController::OnRewardedVideoAdRewarded().empty());
    provider->rewarded.Invoke();  // a second pay-out pays nothing
    EXPECT_EQ(Energy(), 57);
    Run(0.5);
    EXPECT_FALSE(Shown());
    // No gems are involved, so the currency_balance value is 0 and the payment names ad=1 as its
    // price. The balance of 37 is again the energy before the grant.
    EXPECT_EQ(
        ReportsNamed({"event ad", "event currency_balance", "event energy_refilled", "tree", "payment"}),
        (Lines{"event ad ad_type='rewarded' ad_source='RV_Energy' ad_fail=false",
               "event currency_balance currency_name='energy' currency_type='energy' vector='in' "
               "source='energy_refill_ad' value=0",
               "event energy_refilled option='rv' balance=37 amount=20 source='energy_for_ad'",
               "tree energy_refil currency_type=ad quantity=37",
               "tree economy_hub economy_item_name=energy economy_item_type=board_currency "
               "economy_item_vector=in economy_item_source=ad_watched",
               "payment 'energy_refill' 'energy' 20 ad=1"}));
}

TEST_F(OutOfEnergyControllerTest, WithoutAVideoTheButtonShowsTheFloatingTextAndReportsTheFailure) {
    proxy->PopupOpen("energy_icon");
    // The flag changes after the opening without the availability event, so the button is still
    // offered when the video is already gone.
    provider->rewardedAvailable = false;
    watch.Clear();
    controller->AddEnergyForAds();
    EXPECT_TRUE(provider->rewardedRequests.empty());
    // A handler left waiting here would pay out for the next video of some other offer.
    EXPECT_TRUE(AdsController::OnRewardedVideoAdRewarded().empty());
    ASSERT_EQ(FloatingTextProxy::LastTexts().size(), 1u);
    EXPECT_EQ(FloatingTextProxy::LastTexts().back().text, Translation("UI/FLOATING_NO_VIDEO"));
    EXPECT_FALSE(Translation("UI/FLOATING_NO_VIDEO").empty());
    EXPECT_EQ(ReportsNamed({"event ad"}),
              Lines{"event ad ad_type='rewarded' ad_source='RV_Energy' ad_fail=true"});
    EXPECT_TRUE(Shown());
}

// Walks through the tutorial in order: the mode is set by a named procedure, closing is blocked,
// the purchase is free and ends the mode, and normal behaviour follows.
TEST_F(OutOfEnergyControllerTest, TheTutorialGivesTheFirstPurchaseForFree) {
    // The tutorial reaches the popup through these maps of names to functions, so the names used
    // below are part of the contract and renaming one breaks the lookup.
    ITutorialClient::Procedures procedures;
    controller->GetTutorialProcedures(procedures);
    ITutorialTrigger::Procedures join;
    ITutorialTrigger::Procedures leave;
    controller->GetEventRegistrationProcedures(join);
    controller->GetEventDeregistrationProcedures(leave);
    int stepEnded = 0;
    // Joining and leaving receive the same shared pointer, so the registration can be matched
    // again when it is removed.
    const auto listener = std::make_shared<const std::function<void()>>([&] { ++stepEnded; });
    join.at("OnBoardResourceAddedForHardCurrency")(listener);

    proxy->PopupOpen("spawn_attempt");
    // Applied to a popup that is already open, so it must change the price label and hide the
    // video at once.
    procedures.at("SetTutorialPopupState")();
    EXPECT_TRUE(controller->tutorialMode);
    EXPECT_EQ(Label(controller->diamondCost), Translation("UI/FREE"));
    EXPECT_FALSE(Translation("UI/FREE").empty());
    EXPECT_FALSE(controller->VideoOptionShown());
    provider->availability.Invoke(true);  // nor does an availability change offer it
    EXPECT_FALSE(controller->VideoOptionShown());
    // The button waits 2 s; neither the exit button nor the back key closes the popup.
    EXPECT_FALSE(controller->forDiamondsButton->interactable());
    // 1.9 s is just short of the two-second wait, and another 0.2 s brings it to 2.1 s, just past
    // it.
    Run(1.9);
    EXPECT_FALSE(controller->forDiamondsButton->interactable());
    Run(0.2);
    EXPECT_TRUE(controller->forDiamondsButton->interactable());
    // Both ways of closing are tried together. The back command must still be registered
    // afterwards, otherwise the key would act on whatever lies beneath the popup.
    controller->Exit();
    Back();
    Run(0.5);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(commands->CommandNames(), Lines{"OutOfEnergyController"});
    // Reopened in tutorial mode, the price reads free too.
    proxy->PopupOpen("spawn_attempt");
    EXPECT_EQ(Label(controller->diamondCost), Translation("UI/FREE"));

    // An empty purse shows that the free purchase neither checks nor takes gems.
    SetGems(0);
    watch.Clear();
    controller->AddEnergyForDiamonds();
    EXPECT_EQ(Gems(), 0);
    EXPECT_EQ(Energy(), 137);
    // The mode ends with the purchase itself, so only the first one is free.
    EXPECT_FALSE(controller->tutorialMode);
    EXPECT_EQ(stepEnded, 1);
    EXPECT_TRUE(commands->CommandNames().empty());
    Run(0.5);
    EXPECT_FALSE(Shown());
    // No payment for a free purchase; the spent report says 0.
    EXPECT_EQ(ReportsNamed({"event currency_spent", "payment"}),
              Lines{"event currency_spent currency_name='gem' amount=0 source='energy_buy'"});

    // After leaving, the purchase below must not count as another finished step.
    leave.at("OnBoardResourceAddedForHardCurrency")(listener);
    proxy->PopupOpen("energy_icon");
    // Enough gems for the normal price of 10, which applies again now that the tutorial mode is
    // over.
    SetGems(20);
    controller->AddEnergyForDiamonds();
    EXPECT_EQ(stepEnded, 1);
    // The tutorial's own close plays the closing animation.
    proxy->PopupOpen("energy_icon");
    procedures.at("CloseOutOfEnergyPopup")();
    Run(0.5);
    EXPECT_FALSE(Shown());
}

// The rows 11 and 10 sit on either side of the threshold, which itself counts as low energy. The
// last row shows the glow going out again.
TEST_F(OutOfEnergyControllerTest, TheGlowShowsWhileEnergyIsAtOrBelowTheThreshold) {
    struct Case {
        std::int64_t energy;
        bool glow;
    };
    for (const Case& c : {Case{11, false}, Case{10, true}, Case{0, true}, Case{37, false}}) {
        SCOPED_TRACE(c.energy);
        SetEnergy(c.energy);
        EXPECT_EQ(controller->GlowShown(), c.glow);
    }
    // Other currencies leave it alone; the popup's own grant updates it.
    SetEnergy(3);
    SetGems(3);
    EXPECT_TRUE(controller->GlowShown());
    // Gems are brought back above the price so that the purchase works. It takes energy from 3 to
    // 103, above the threshold, and the popup need not be open for it.
    SetGems(15);
    controller->AddEnergyForDiamonds();
    EXPECT_FALSE(controller->GlowShown());
    // It pulses without end.
    const engine::Vector3 before = controller->lowEnergyLightVFX->transform()->localScale();
    SetEnergy(1);
    // 0.3 s into a one-second pulse from 1 to 1.2, so the scale lies between its two ends.
    Run(0.3);
    EXPECT_NE(controller->lowEnergyLightVFX->transform()->localScale().x, before.x);
}

TEST_F(OutOfEnergyControllerTest, ASpawnRefusedForEnergyOpensThePopup) {
    // The shared board fixture is connected to the popup only for this test.
    board->outOfEnergyControllerProxy = proxy;
    Put(0, 0, 3, 3);
    // The spawner on the board needs energy, so with none left its action is refused and the board
    // asks for the popup, giving spawn_attempt as the source.
    SetEnergy(0);
    watch.Clear();
    EXPECT_FALSE(board->TryPerformEntityAction(At(3, 3)));
    EXPECT_TRUE(controller->IsOpen());
    EXPECT_EQ(ReportsNamed({"event buy_energy_shown"}),
              Lines{"event buy_energy_shown source='spawn_attempt'"});
}

// Covers the single-instance rule and the clean-up of the instance that stays.
TEST_F(OutOfEnergyControllerTest, ALaterControllerDestroysItselfAndTheFirstLeavesItsEventsWhenDestroyed) {
    e.BeginLifecycleBatch();
    // Held by a Ref, which reads as null once the object is destroyed. A plain pointer could not
    // show that.
    const engine::Ref<OutOfEnergyController> second =
        engine::GameObject::Create("Second")->AddComponent<OutOfEnergyController>();
    e.EndLifecycleBatch();
    e.RunFrame(0.02);
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_EQ(OutOfEnergyController::instance(), controller);

    // Open without a video: the popup waits on the availability event too.
    provider->rewardedAvailable = false;
    proxy->PopupOpen("energy_icon");
    // Counts are taken with the popup open and waiting. Each must drop by exactly one, so that the
    // controller removes its own handler and no one else's.
    const std::size_t wallet = EconomyController::onCurrencyAmountChanged().count();
    const std::size_t availability = AdsController::OnRewardedVideoAvailabilityChanged().count();
    const std::size_t language = LocalizationController::onLanguageChanged.count();
    // Lives on an object of its own and so survives the controller, standing for a caller that
    // still wants to open the popup.
    auto* caller = engine::GameObject::Create("Caller")->AddComponent<OutOfEnergyControllerProxy>();
    engine::Object::Destroy(controller->gameObject());
    e.RunFrame(0.02);
    EXPECT_EQ(OutOfEnergyController::instance(), nullptr);
    // The popup was open when destroyed, so its back command has to go as well, or the back key
    // would call into a dead object.
    EXPECT_TRUE(commands->CommandNames().empty());
    EXPECT_EQ(EconomyController::onCurrencyAmountChanged().count(), wallet - 1);
    EXPECT_EQ(AdsController::OnRewardedVideoAvailabilityChanged().count(), availability - 1);
    EXPECT_EQ(LocalizationController::onLanguageChanged.count(), language - 1);
    caller->PopupOpen("energy_icon");  // nothing to open
    // Without a controller the subscription is refused, and the caller learns it from the result.
    EXPECT_FALSE(caller->AddOnPopupOpened([] {}));
}

}  // namespace
