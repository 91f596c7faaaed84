/*
 * Ties the popup's view, its purchases and its tutorial hooks into one scene object. Widgets,
 * tuning numbers and collaborators are public fields, while the private part records whether the
 * popup is open, what has been joined and which animations run. Control enters through PopupOpen,
 * the button actions, the back key or the tutorial procedures. Results leave through three events,
 * which listeners join for a token and leave by handing that token back.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/economy/EconomyProxy.h"
#include "board/economy/IOutOfEnergyPopup.h"
#include "board/model/CurrencyType.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoSingleton.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscriptions.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ads/AdSpotData.h"
#include "framework/ads/AdsProxy.h"
#include "framework/analytics/AnalyticsController.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/presentation/animation/AnimationData.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/floatingtext/FloatingTextProxy.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/presentation/input/IGoBackCommand.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/tutorial/ITutorialClient.h"
#include "framework/tutorial/ITutorialTrigger.h"
#include "framework/ui/CustomButton.h"
#include "shop/IAPShopProxy.h"

namespace tolvanne {

// Only named inside a Ref here, so a forward declaration is enough; code that calls through
// gameplayController has to include the full header.
class GameplayController;

// The out-of-energy popup: energy for gems or for a rewarded video, a free first purchase in the
// tutorial, the back key, and the light that glows while energy runs low. A scene singleton that
// keeps the first instance; callers reach it through OutOfEnergyControllerProxy.
class OutOfEnergyController : public engine::MonoSingleton<OutOfEnergyController>,
                              public ITutorialClient,
                              public ITutorialTrigger,
                              public IGoBackCommand,
                              public IOutOfEnergyPopup {
public:
    static constexpr char ENERGY_COUNTER_SEPARATOR = '/';
    static constexpr const char* FREE_KEY = "UI/FREE";
    static constexpr const char* AD_NOT_AVAILABLE_KEY = "UI/FLOATING_NO_VIDEO";
    static constexpr float TUTORIAL_RESPONSE_DELAY = 2.0f;
    // The shop section opened when gems run short.
    static constexpr int kGemsShopSection = 1;

    // Editor fields.
    std::int32_t priceOfEnergyToBeAddedByDiamonds = 10;
    // With the defaults, 10 gems buy 100 energy, ten per gem, against 20 for one video.
    std::int32_t energyToBeAddedForDiamonds = 100;
    std::int32_t energyToBeAddedForAd = 20;
    // At the default of 10, a balance of 10 glows and 11 does not.
    std::int32_t lowEnergyThreshold = 10;  // the glow shows while energy <= this
    AdSpotData adSpotData;

    engine::Ref<engine::CanvasGroup> canvasEnergyInfoPopup;
    engine::Ref<engine::GameObject> popupContent;
    engine::Ref<engine::GameObject> forDiamondsOption;
    engine::Ref<engine::GameObject> forAdsOption;
    engine::Ref<CustomButton> forDiamondsButton;
    engine::Ref<CustomButton> forAdsButton;
    engine::Ref<CustomButton> exitButton;
    engine::Ref<engine::Image> forDiamondsButtonImage;
    engine::Ref<engine::Image> forAdsButtonImage;
    engine::SpritePtr buttonAdsAvailable;
    engine::Ref<engine::Text> diamondCost;
    engine::Ref<engine::Text> adRewardAmount;
    engine::Ref<engine::Text> diamondRewardAmount;
    engine::Ref<engine::Text> currentEnergyCounter;
    engine::AudioClipPtr inactiveTap;
    engine::AudioClipPtr diamondSpend;
    engine::Ref<engine::GameObject> lowEnergyLightVFX;
    AnimationData lowEnergyLightVFXAnimationData;
    AnimationData openPopupInfoAnimationData;
    AnimationData closePopupInfoAnimationData;

    engine::Ref<GameplayController> gameplayController;
    engine::Ref<AdsProxy> adsProxy;
    engine::Ref<SFXProxy> sfxProxy;
    engine::Ref<AnalyticsProxy> analyticsProxy;
    engine::Ref<DTDAnalyticsConfig> analyticsConfig;
    engine::Ref<EconomyProxy> economyControllerProxy;
    engine::Ref<CommandBufferControllerProxy> commandBufferControllerProxy;
    engine::Ref<IAPShopProxy> iapShopProxy;
    engine::Ref<FloatingTextProxy> floatingTextProxy;
    engine::Ref<LocalizationProxy> localizationProxy;
    engine::Ref<AnimationProxy> animationProxy;

    // Run-time state.
    bool tutorialMode = false;
    // Holds resolved text rather than keys, like adNotAvailableText, so both are out of date after
    // a language change until they are fetched again.
    std::string freeText;
    std::string adNotAvailableText;

    // Can be null when the scene has no popup, so callers test the result before use, as
    // OutOfEnergyControllerProxy does.
    static OutOfEnergyController* instance() { return Instance(); }

    // source: "energy_icon" (the energy counter) or "spawn_attempt" (a spawn refused for energy).
    void PopupOpen(const std::string& source);
    void AddEnergyForDiamonds();
    // The video path has two halves: this request, and RequestForAdditionOfEnergy, which pays out.
    void AddEnergyForAds();
    // The rewarded video's pay-out.
    void RequestForAdditionOfEnergy();
    void Exit();
    void HidePopup();
    // Closing is ignored in tutorial mode; opening is the first step of PopupOpen.
    void SetPopupVisible(bool visible);
    void UpdateLowEnergyVFX(std::int64_t energy);

    // True from the opening until the canvas hides.
    bool IsOpen() const { return open_; }
    // True while the open popup offers the video (dumps, tests).
    bool VideoOptionShown() const;
    bool GemOptionShown() const;
    bool GlowShown() const;

    // "SetTutorialPopupState" and "CloseOutOfEnergyPopup".
    void GetTutorialProcedures(ITutorialClient::Procedures& procedures) override;
    // "OnBoardResourceAddedForHardCurrency".
    void GetEventRegistrationProcedures(ITutorialTrigger::Procedures& table) override;
    // Removal from an event needs the token that joining returned, and the tutorial has only its
    // listener. tutorialListeners_ bridges the two by address, so the same listener object must be
    // passed here as at registration.
    void GetEventDeregistrationProcedures(ITutorialTrigger::Procedures& table) override;
    void OnGoBackInputReceived() override;

    // The returned token is what RemoveOnEnergyAdded needs, so a caller that wants to leave the
    // event later has to keep it.
    engine::ListenerToken AddOnEnergyAdded(std::function<void()> listener) {
        return onEnergyAdded.Add(std::move(listener));
    }
    void RemoveOnEnergyAdded(engine::ListenerToken token) { onEnergyAdded.Remove(token); }
    // Hands out the same event that AddOnEnergyAdded joins, so listeners from either route share
    // one list. The reference is valid only while this controller lives.
    engine::Event<>& EnergyAddedEvent() override { return onEnergyAdded; }
    engine::ListenerToken AddOnEnergyAddedForDiamonds(std::function<void()> listener) {
        return onEnergyAddedForDiamonds.Add(std::move(listener));
    }
    void RemoveOnEnergyAddedForDiamonds(engine::ListenerToken token) {
        onEnergyAddedForDiamonds.Remove(token);
    }
    engine::ListenerToken AddOnPopupOpened(std::function<void()> listener) {
        return OnPopupOpened.Add(std::move(listener));
    }
    void RemoveOnPopupOpened(engine::ListenerToken token) { OnPopupOpened.Remove(token); }

    // The events are public, so code holding the controller can also reach them without the Add
    // and Remove helpers.
    engine::Event<> onEnergyAdded;             // after the popup granted energy
    engine::Event<> onEnergyAddedForDiamonds;  // after a gem purchase
    engine::Event<> OnPopupOpened;

    void Awake() override;
    void OnDestroy() override;
    std::string typeName() const override { return "OutOfEnergyController"; }

private:
    void FetchTranslations();
    void OnLanguageChanged(std::string language);
    void OnCurrencyChanged(CurrencyType type, std::int64_t current, std::int64_t previous, bool animate);
    void OnRewardedAvailabilityChanged(bool available);
    void OnCloseAnimationEnded();
    bool VideoOffered() const;
    // Const because it works on the object passed in and leaves the controller's own fields alone;
    // SetText follows the same pattern.
    void SetOptionActive(const engine::Ref<engine::GameObject>& option, bool active) const;
    void SetText(const engine::Ref<engine::Text>& label, const std::string& text) const;
    // The caller must read balanceBefore ahead of the grant, because afterwards the wallet no
    // longer shows the old amount.
    void ReportGrant(const char* currencyType, std::int64_t balanceBefore, const char* economySource);
    void StopPopupAnimations();

    // All four flags start false: a new controller is closed and has joined or registered nothing
    // yet.
    bool awakened_ = false;
    bool open_ = false;
    bool availabilityJoined_ = false;
    bool commandRegistered_ = false;
    AnalyticsController::NodePtr onEnergyReceived_;
    AnalyticsController::NodePtr onEnergyReceivedFromAd_;
    // Each token is the handle for leaving one event. Overwriting it before that listener is
    // removed would leave the listener joined with no way to take it off.
    engine::ListenerToken languageListener_;
    engine::ListenerToken currencyListener_;
    engine::ListenerToken closeEndedListener_;
    engine::ListenerToken boardEnergyListener_;
    // Opening, closing and glow have separate handles, so one animation can be stopped while
    // another keeps running.
    AnimationRoutinePtr openRunning_;
    AnimationRoutinePtr closeRunning_;
    AnimationRoutinePtr glowRunning_;
    // The tutorial's listeners joined to onEnergyAddedForDiamonds, by the listener's address.
    std::vector<std::pair<const void*, engine::ListenerToken>> tutorialListeners_;
    // Declared last and therefore destroyed first, while the events, tokens and strings above it
    // still exist.
    engine::Subscriptions subscriptions_;
};

}  // namespace tolvanne
