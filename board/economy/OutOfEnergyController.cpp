/*
 * Runs the popup that trades gems or a rewarded video for energy, and the low-energy glow beside
 * it. PopupOpen shows and fills the popup; a gem purchase pays and grants through
 * EconomyController, raises the energy events and then reports, while the video path grants from
 * the ad's reward callback. Tutorial mode makes the gem purchase free, withdraws the video and
 * blocks ordinary closing until that purchase. Closing normally finishes later, when the close
 * animation's end event leads to HidePopup. Awake joins the listeners, and OnDestroy undoes them
 * for the instance that got through Awake.
 */
#include "board/economy/OutOfEnergyController.h"

#include <iterator>
#include <map>
#include <utility>

#include "board/model/GameplayController.h"
#include "engine/analytics/DTDAnalytics.h"
#include "engine/diag/Debug.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/presentation/sound/SoundType.h"
#include "framework/utilities/extensions/BehaviourExtensions.h"
#include "framework/utilities/extensions/Ext.h"
#include "meta/MetaMapProxy.h"

namespace tolvanne {

namespace {

using EventType = AnalyticsStrings::EventType;

// Without a config the result is a default DTDData, so callers can test a switch with no null
// check of their own.
DTDData SwitchesOf(const engine::Ref<DTDAnalyticsConfig>& config) {
    return config ? config->Data() : DTDData{};
}

}  // namespace

void OutOfEnergyController::Awake() {
    MonoSingleton<OutOfEnergyController>::Awake();
    // An instance that is not the singleton stops here with awakened_ still false, which makes
    // OnDestroy skip a teardown it has no set-up for.
    if (Instance() != this) return;
    awakened_ = true;

    if (CustomButton* b = forDiamondsButton.get())
        subscriptions_.Add(b->onClick, this, &OutOfEnergyController::AddEnergyForDiamonds);
    if (CustomButton* b = forAdsButton.get())
        subscriptions_.Add(b->onClick, this, &OutOfEnergyController::AddEnergyForAds);
    if (CustomButton* b = exitButton.get())
        subscriptions_.Add(b->onClick, this, &OutOfEnergyController::Exit);

    // Fetched before the popup can be used: PopupOpen writes freeText as the price in tutorial
    // mode, and a failed video request shows adNotAvailableText.
    FetchTranslations();
    if (const LocalizationProxy* localization = localizationProxy.get())
        localization->AddOnLanguageChangedListener(this, &OutOfEnergyController::OnLanguageChanged);

    // One pair of nodes, refilled for every grant.
    if (AnalyticsProxy* analytics = analyticsProxy.get()) {
        // The empty values are placeholders that ReportGrant overwrites before logging. The child
        // node serves gem grants as well as video grants, whatever its field name suggests.
        onEnergyReceived_ =
            analytics->CreateNewTree(EventType::energy_refill, {{"currency_type", ""}, {"quantity", ""}});
        onEnergyReceivedFromAd_ = analytics->AddChildNode(onEnergyReceived_, EventType::economy_item);
    }

    // A grant may end a running regeneration once energy is full again.
    engine::Ref<GameplayController> board = gameplayController;
    // The lambda captures a Ref to the board and resolves it at each raise, so a board that is
    // gone by then is skipped.
    boardEnergyListener_ = onEnergyAdded.Add([board] {
        if (GameplayController* model = board.get()) model->OnEnergyBought();
    });

    if (const EconomyProxy* economy = economyControllerProxy.get())
        currencyListener_ = economy->AddOnCurrencyAmountChangedListener(
            [this](CurrencyType type, std::int64_t current, std::int64_t previous, bool animate) {
                OnCurrencyChanged(type, current, previous, animate);
            });

    // The glow pulses for the whole scene; only its object's activity follows the energy.
    if (engine::GameObject* glow = lowEnergyLightVFX.get()) {
        // The first unit of the first stage is aimed at the glow before Play, since a play works
        // on a copy of the record. Both emptiness tests must come first: front() on an empty
        // container is undefined.
        if (!lowEnergyLightVFXAnimationData.stages.empty() &&
            !lowEnergyLightVFXAnimationData.stages.front().units.empty())
            lowEnergyLightVFXAnimationData.stages.front().units.front().transformTarget = glow->transform();
        if (const AnimationProxy* animations = animationProxy.get())
            glowRunning_ = animations->Play(lowEnergyLightVFXAnimationData);
    }
    // The listener above reports changes only, so the starting balance has to be applied by hand.
    // Without a proxy it is read from EconomyController directly.
    UpdateLowEnergyVFX(economyControllerProxy
                           ? economyControllerProxy->GetCurrencyAmount(CurrencyType::Energy)
                           : EconomyController::GetCurrencyAmount(CurrencyType::Energy));

    // Joined once, ahead of the first close, because a play takes along the listeners its record
    // has at that moment. This is how an animated close reaches HidePopup.
    closeEndedListener_ = closePopupInfoAnimationData.onAnimationEnded.Add([this] {
        closeRunning_.reset();  // it has ended: nothing to stop
        OnCloseAnimationEnded();
    });
    Ext::Hide(canvasEnergyInfoPopup.get());
}

void OutOfEnergyController::OnDestroy() {
    if (!awakened_) return;
    // Stopped first, so that no open or close routine started here goes on while the listeners are
    // being taken away.
    StopPopupAnimations();
    if (glowRunning_) glowRunning_->Stop();
    glowRunning_.reset();
    subscriptions_.Clear();
    onEnergyAdded.Remove(boardEnergyListener_);
    // The events are static and outlive the proxies, which may go first when the scene unloads.
    LocalizationController::RemoveOnLanguageChangedListener(this, &OutOfEnergyController::OnLanguageChanged);
    closePopupInfoAnimationData.onAnimationEnded.Remove(closeEndedListener_);
    EconomyController::onCurrencyAmountChanged().Remove(currencyListener_);
    if (availabilityJoined_)
        AdsController::OnRewardedVideoAvailabilityChanged().Remove(
            this, &OutOfEnergyController::OnRewardedAvailabilityChanged);
    availabilityJoined_ = false;
    if (commandRegistered_)
        if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get())
            commands->RemoveCommand(this);
    commandRegistered_ = false;
}

// ---- Opening and closing -----------------------------------------------------------------

void OutOfEnergyController::PopupOpen(const std::string& source) {
    // Shown before it is filled; this also stops a close in progress and registers the back
    // command.
    SetPopupVisible(true);
    if (const SFXProxy* sound = sfxProxy.get()) sound->PlaySound(inactiveTap, SoundType::Effect, 1.0f, false);

    const AdsProxy* ads = adsProxy.get();
    // The registration from an earlier opening is dropped before the video is judged anew, so
    // repeated openings do not stack up listeners.
    if (availabilityJoined_ && ads)
        ads->RemoveOnRewardedVideoAvailabilityChangedListener(
            this, &OutOfEnergyController::OnRewardedAvailabilityChanged);
    availabilityJoined_ = false;
    // When the video is on offer no availability listener is joined. Otherwise the option starts
    // hidden and the listener may reveal it later. That listener outlasts the closing of the popup
    // and goes at the next opening or in OnDestroy.
    if (VideoOffered()) {
        SetOptionActive(forAdsOption, true);
        if (engine::Image* image = forAdsButtonImage.get()) image->setSprite(buttonAdsAvailable);
    } else {
        SetOptionActive(forAdsOption, false);
        if (ads) {
            ads->AddOnRewardedVideoAvailabilityChangedListener(
                this, &OutOfEnergyController::OnRewardedAvailabilityChanged);
            availabilityJoined_ = true;
        }
    }

    // The counter is the balance, the separator and the cap in one string: 30 of 100 gives "30",
    // the separator, then "100".
    const std::int64_t energy = EconomyController::GetCurrencyAmount(CurrencyType::Energy);
    const std::int64_t cap = EconomyController::GetMaxCurrencyAmount(CurrencyType::Energy);
    std::string counter;
    counter.reserve(16);
    counter += std::to_string(energy);
    counter += ENERGY_COUNTER_SEPARATOR;
    counter += std::to_string(cap);
    SetText(currentEnergyCounter, counter);
    SetText(adRewardAmount, std::to_string(energyToBeAddedForAd));
    // The label follows the same rule as AddEnergyForDiamonds, which charges 0 in tutorial mode;
    // the two must change together.
    SetText(diamondCost, tutorialMode ? freeText : std::to_string(priceOfEnergyToBeAddedByDiamonds));
    SetText(diamondRewardAmount, std::to_string(energyToBeAddedForDiamonds));

    // Raised once the options and texts are set, so listeners find the popup filled in.
    OnPopupOpened.Invoke();
    if (SwitchesOf(analyticsConfig).buy_energy_shown)
        DTDSendAnalytics::SendAnalytics("buy_energy_shown", {{"source", source}});
}

// Opening takes effect at once, but closing only starts here: open_ stays true and the canvas
// stays up until HidePopup runs.
void OutOfEnergyController::SetPopupVisible(bool visible) {
    if (visible) {
        // A close still running would hide the popup just opened.
        StopPopupAnimations();
        if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get()) {
            commands->AddCommand(this);
            commandRegistered_ = true;
        }
        Ext::Show(canvasEnergyInfoPopup.get());
        open_ = true;
        if (const AnimationProxy* animations = animationProxy.get())
            openRunning_ = animations->Play(openPopupInfoAnimationData);
        return;
    }
    // In tutorial mode a close request does nothing, so the exit button cannot dismiss the popup.
    // AddEnergyForDiamonds clears the flag before it closes, and the tutorial's own close
    // procedure goes round this method.
    if (tutorialMode) return;
    if (commandRegistered_)
        if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get())
            commands->RemoveCommand(this);
    commandRegistered_ = false;
    // Ends an opening still in progress and also resets closeRunning_, so the null test below
    // speaks of this play alone.
    StopPopupAnimations();
    if (const AnimationProxy* animations = animationProxy.get())
        closeRunning_ = animations->Play(closePopupInfoAnimationData);
    if (!closeRunning_) HidePopup();  // nothing plays the close: it ends at once
}

// The common end of the closing paths: the end of the animation, a close with nothing to play, the
// detour to the gem shop and the tutorial's close. Running it twice does no harm, since the
// command is removed only while the flag is set.
void OutOfEnergyController::HidePopup() {
    // However it closes, a hidden popup holds no back command.
    if (commandRegistered_)
        if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get())
            commands->RemoveCommand(this);
    commandRegistered_ = false;
    Ext::Hide(canvasEnergyInfoPopup.get());
    open_ = false;
}

void OutOfEnergyController::Exit() {
    SetPopupVisible(false);
}

void OutOfEnergyController::OnGoBackInputReceived() {
    // The stack has already dropped the command; in tutorial mode the popup stays and keeps it.
    commandRegistered_ = false;
    // The command is put back only for a popup still open. With tutorial mode set and the popup
    // hidden, control falls through to SetPopupVisible, which returns at once.
    if (tutorialMode && open_) {
        if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get()) {
            commands->AddCommand(this);
            commandRegistered_ = true;
        }
        return;
    }
    SetPopupVisible(false);
}

void OutOfEnergyController::OnCloseAnimationEnded() {
    HidePopup();
}

// Either handle may be null. Both are reset after stopping, so calling this again has no further
// effect.
void OutOfEnergyController::StopPopupAnimations() {
    if (openRunning_) openRunning_->Stop();
    openRunning_.reset();
    if (closeRunning_) closeRunning_->Stop();
    closeRunning_.reset();
}

// ---- Gems ----------------------------------------------------------------------------------

void OutOfEnergyController::AddEnergyForDiamonds() {
    // Held in a local because tutorialMode is cleared further down, while the reports at the end
    // still need the price really charged: 0 for the tutorial's free purchase.
    const std::int32_t price = tutorialMode ? 0 : priceOfEnergyToBeAddedByDiamonds;
    if (!EconomyController::HasEnoughCurrency(CurrencyType::Gems, price)) {
        // Too few gems lead to the gem section of the shop, and nothing is charged or granted.
        if (IAPShopProxy* shop = iapShopProxy.get()) shop->OpenShopSection(kGemsShopSection);
        // Hidden at once, without the closing animation: its back command goes with it.
        StopPopupAnimations();
        HidePopup();
        return;
    }
    // A refused payment ends the purchase before any grant, leaving the popup open and
    // tutorialMode as it was.
    if (!EconomyController::SubtractCurrency(CurrencyType::Gems, price, "out_of_energy", false)) {
        engine::Debug::LogError(
            "Cannot subtract diamonds even if player have enough resources. Check OutOfEnergyController",
            this);
        return;
    }
    if (const SFXProxy* sound = sfxProxy.get())
        sound->PlaySound(diamondSpend, SoundType::Effect, 1.0f, false);
    // Must come before SetPopupVisible(false), which would otherwise refuse to close. It also ends
    // the free offer, so the next purchase costs the full price.
    tutorialMode = false;
    // Read before the grant, because the reports want the old balance: with 5 energy and a grant
    // of 100 they carry balance 5 and amount 100.
    const std::int64_t before = EconomyController::GetCurrencyAmount(CurrencyType::Energy);
    const std::int32_t granted = energyToBeAddedForDiamonds;
    EconomyController::AddCurrency(CurrencyType::Energy, granted, "out_of_energy", false);
    SetPopupVisible(false);
    // The gem event, which tutorial listeners join, is raised first; onEnergyAdded follows and
    // reaches the board. Both come after the grant, so listeners read the new balance.
    onEnergyAddedForDiamonds.Invoke();
    onEnergyAdded.Invoke();

    ReportGrant("hard_currency", before, "energy_refill");
    const DTDData switches = SwitchesOf(analyticsConfig);
    if (switches.currency_balance)
        DTDSendAnalytics::SendAnalytics("currency_balance", {{"currency_name", std::string("energy")},
                                                             {"currency_type", std::string("energy")},
                                                             {"vector", std::string("in")},
                                                             {"source", std::string("energy_refill")},
                                                             {"value", price}});
    // Sent only when both sides are at least 1, so the free tutorial purchase, with price 0,
    // reports no payment.
    if (switches.virtualCurrencyPayment && price >= 1 && granted >= 1)
        engine::DTDAnalytics::VirtualCurrencyPayment("energy_refill", "energy", granted, {{"gem", price}});
    if (switches.energy_refilled)
        DTDSendAnalytics::SendAnalytics("energy_refilled", {{"option", std::string("gem")},
                                                            {"balance", before},
                                                            {"amount", granted},
                                                            {"source", std::string("energy_buy")}});
    if (switches.currency_spent)
        DTDSendAnalytics::SendAnalytics("currency_spent", {{"currency_name", std::string("gem")},
                                                           {"amount", price},
                                                           {"source", std::string("energy_buy")}});
}

// ---- Video ---------------------------------------------------------------------------------

void OutOfEnergyController::AddEnergyForAds() {
    const AdsProxy* ads = adsProxy.get();
    // The quest test is strict: with a minimum of 5, five completed quests are not enough and six
    // are. The null test stands first because both later calls go through ads.
    const bool available =
        ads &&
        ads->GetMinimumQuestForRewardedAdSpot(adSpotData) < MetaMapProxy::GetTotalQuestCompletedCount() &&
        ads->IsRewardedAdAvailable(adSpotData);
    if (available) {
        // Clearing the event before joining keeps an earlier request that never paid out from
        // leaving a second registration, which would grant the energy twice for one video. It
        // removes the listeners of other features too.
        ads->RemoveAllOnRewardedVideoAdRewardedListeners();
        ads->AddOnRewardedVideoAdRewardedListener(this, &OutOfEnergyController::RequestForAdditionOfEnergy);
        ads->RequestRewardedAd(adSpotData);
    } else if (const FloatingTextProxy* texts = floatingTextProxy.get()) {
        const CustomButton* button = forAdsButton.get();
        texts->ShowText(adNotAvailableText, button ? button->transform()->position() : engine::Vector3{});
    }
    // Sent on each tap, with no config switch. ad_fail tells whether a video could be requested,
    // not whether it was watched to the end.
    DTDSendAnalytics::SendAnalytics("ad", {{"ad_type", std::string("rewarded")},
                                           {"ad_source", std::string("RV_Energy")},
                                           {"ad_fail", !available}});
}

// Runs as the ad's reward callback. The old balance is read first, since the reports after
// AddCurrency still need it.
void OutOfEnergyController::RequestForAdditionOfEnergy() {
    const std::int64_t before = EconomyController::GetCurrencyAmount(CurrencyType::Energy);
    // Leaves the event before granting, so a further raise does not pay again until
    // AddEnergyForAds joins anew.
    if (const AdsProxy* ads = adsProxy.get()) ads->RemoveAllOnRewardedVideoAdRewardedListeners();
    ReportGrant("ad", before, "ad_watched");
    const std::int32_t granted = energyToBeAddedForAd;
    EconomyController::AddCurrency(CurrencyType::Energy, granted, "energy_refill", false);
    onEnergyAdded.Invoke();

    const DTDData switches = SwitchesOf(analyticsConfig);
    if (switches.currency_balance)
        DTDSendAnalytics::SendAnalytics("currency_balance", {{"currency_name", std::string("energy")},
                                                             {"currency_type", std::string("energy")},
                                                             {"vector", std::string("in")},
                                                             {"source", std::string("energy_refill_ad")},
                                                             {"value", std::int32_t{0}}});
    // The price side is a fixed count of one ad, so only the granted amount needs testing here.
    if (switches.virtualCurrencyPayment && granted >= 1)
        engine::DTDAnalytics::VirtualCurrencyPayment("energy_refill", "energy", granted, {{"ad", 1}});
    if (switches.energy_refilled)
        DTDSendAnalytics::SendAnalytics("energy_refilled", {{"option", std::string("rv")},
                                                            {"balance", before},
                                                            {"amount", granted},
                                                            {"source", std::string("energy_for_ad")}});
    // Goes through the usual close, so in tutorial mode the popup would stay open.
    SetPopupVisible(false);
}

// Refills the shared pair of nodes and logs them as one tree. The same keys are set on each call,
// so nothing from the previous grant carries over. The quantity is the balance before the grant,
// not the amount granted: a grant of 20 on a balance of 3 logs "3".
void OutOfEnergyController::ReportGrant(const char* currencyType, std::int64_t balanceBefore,
                                        const char* economySource) {
    AnalyticsProxy* analytics = analyticsProxy.get();
    if (!analytics || !onEnergyReceived_) return;
    analytics->AddOrSetParameter(onEnergyReceived_, "currency_type", currencyType);
    analytics->AddOrSetParameter(onEnergyReceived_, "quantity", std::to_string(balanceBefore));
    if (onEnergyReceivedFromAd_) {
        analytics->AddOrSetParameter(onEnergyReceivedFromAd_, "economy_item_name", "energy");
        analytics->AddOrSetParameter(onEnergyReceivedFromAd_, "economy_item_type", "board_currency");
        analytics->AddOrSetParameter(onEnergyReceivedFromAd_, "economy_item_vector", "in");
        analytics->AddOrSetParameter(onEnergyReceivedFromAd_, "economy_item_source", economySource);
    }
    analytics->LogEventTree(onEnergyReceived_, true);
}

// The same availability and quest tests as in AddEnergyForAds, with tutorial mode as a further
// bar.
bool OutOfEnergyController::VideoOffered() const {
    const AdsProxy* ads = adsProxy.get();
    return ads && !tutorialMode && ads->IsRewardedAdAvailable(adSpotData) &&
           MetaMapProxy::GetTotalQuestCompletedCount() > ads->GetMinimumQuestForRewardedAdSpot(adSpotData);
}

void OutOfEnergyController::OnRewardedAvailabilityChanged(bool available) {
    // The tutorial's free purchase never offers the video.
    SetOptionActive(forAdsOption, available && !tutorialMode);
}

// ---- Glow, texts and read-outs ---------------------------------------------------------------

void OutOfEnergyController::UpdateLowEnergyVFX(std::int64_t energy) {
    // The threshold itself counts as low: with a threshold of 10 the glow is on at 10 and off at
    // 11.
    if (engine::GameObject* glow = lowEnergyLightVFX.get()) glow->SetActive(lowEnergyThreshold >= energy);
}

void OutOfEnergyController::OnCurrencyChanged(CurrencyType type, std::int64_t current, std::int64_t, bool) {
    // The listener hears about other currencies too; without this test a gem balance would drive
    // the glow.
    if (type == CurrencyType::Energy) UpdateLowEnergyVFX(current);
}

void OutOfEnergyController::FetchTranslations() {
    const LocalizationProxy* localization = localizationProxy.get();
    if (!localization) return;
    localization->TryGetTranslation(FREE_KEY, freeText);
    localization->TryGetTranslation(AD_NOT_AVAILABLE_KEY, adNotAvailableText);
}

// Only the stored strings change here. Labels pick up the new words when they are next written, as
// in PopupOpen.
void OutOfEnergyController::OnLanguageChanged(std::string) {
    FetchTranslations();
}

void OutOfEnergyController::SetOptionActive(const engine::Ref<engine::GameObject>& option,
                                            bool active) const {
    if (engine::GameObject* go = option.get()) go->SetActive(active);
}

void OutOfEnergyController::SetText(const engine::Ref<engine::Text>& label, const std::string& text) const {
    if (engine::Text* t = label.get()) t->setText(text);
}

// The option keeps its own active flag while the popup is hidden, so open_ has to be tested as
// well.
bool OutOfEnergyController::VideoOptionShown() const {
    const engine::GameObject* go = forAdsOption.get();
    return open_ && go && go->activeSelf();
}

// A gem option that is not assigned counts as shown while the popup is open, whereas a missing
// video option counts as not shown.
bool OutOfEnergyController::GemOptionShown() const {
    const engine::GameObject* go = forDiamondsOption.get();
    return open_ && (!go || go->activeSelf());
}

// Does not look at open_, because the glow follows the energy balance and not the popup.
bool OutOfEnergyController::GlowShown() const {
    const engine::GameObject* go = lowEnergyLightVFX.get();
    return go && go->activeSelf();
}

// ---- Tutorial --------------------------------------------------------------------------------

void OutOfEnergyController::GetTutorialProcedures(ITutorialClient::Procedures& procedures) {
    // The procedure may run with the popup already open, so besides setting the flag it rewrites
    // the price and hides the video itself.
    procedures["SetTutorialPopupState"] = [this] {
        tutorialMode = true;
        if (CustomButton* button = forDiamondsButton.get()) {
            button->setInteractable(false);
            // The delayed call holds a Ref, not the raw pointer, and resolves it again when it
            // runs, as the button may be gone after the delay.
            engine::Ref<CustomButton> held(button);
            BehaviourExtensions::InvokeDelayed(
                this,
                [held] {
                    if (CustomButton* b = held.get()) b->setInteractable(true);
                },
                TUTORIAL_RESPONSE_DELAY);
        }
        SetText(diamondCost, freeText);
        SetOptionActive(forAdsOption, false);
    };
    // Plays the close directly because SetPopupVisible(false) returns early in tutorial mode. The
    // back command stays registered until HidePopup removes it.
    procedures["CloseOutOfEnergyPopup"] = [this] {
        StopPopupAnimations();
        if (const AnimationProxy* animations = animationProxy.get())
            closeRunning_ = animations->Play(closePopupInfoAnimationData);
        if (!closeRunning_) HidePopup();
    };
}

void OutOfEnergyController::GetEventRegistrationProcedures(ITutorialTrigger::Procedures& table) {
    table["OnBoardResourceAddedForHardCurrency"] = [this](const Listener& listener) {
        // The listener's address is stored beside its token, since deregistration is handed the
        // listener and needs the token to leave the event.
        tutorialListeners_.emplace_back(listener.get(), onEnergyAddedForDiamonds.Add([listener] {
            if (listener && *listener) (*listener)();
        }));
    };
}

void OutOfEnergyController::GetEventDeregistrationProcedures(ITutorialTrigger::Procedures& table) {
    table["OnBoardResourceAddedForHardCurrency"] = [this](const Listener& listener) {
        // Searches from the newest registration and removes one match per call, so a listener
        // registered twice has to be deregistered twice. An unknown listener changes nothing.
        for (auto it = tutorialListeners_.rbegin(); it != tutorialListeners_.rend(); ++it) {
            if (it->first != listener.get()) continue;
            onEnergyAddedForDiamonds.Remove(it->second);
            // erase needs a forward iterator, and a reverse iterator's base() points one element
            // further on. With three entries and a match on the last, it.base() is end(), while
            // std::next(it).base() points at that last entry. The erase invalidates the loop's
            // iterators, hence the return straight after.
            tutorialListeners_.erase(std::next(it).base());
            return;
        }
    };
}

}  // namespace tolvanne
