/*
 * Switches a game scene between its board side and its meta side and keeps the state both sides
 * share. A covered switch runs from TransitionSequenceStart through the cover's shown event to
 * TransitionSequenceEnd, then through its hidden event to OnTransitionEnd, and transitionBlocked
 * turns away further starts meanwhile. currentlyOnBoard picks the direction and flips after the
 * handler for the new side has run. On the meta side one tab index serves OnClick, the per-tab
 * vectors and the tutorial's screen entries. Tutorial code reaches these methods and events
 * through tables of named procedures that look the controller up at each call.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/model/CurrencyType.h"
#include "board/model/IBoardModel.h"
#include "engine/core/Event.h"
#include "engine/core/MonoSingleton.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscriptions.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"
#include "framework/presentation/animation/AnimationData.h"
#include "framework/presentation/input/IGoBackCommand.h"
#include "framework/tutorial/ITutorialClient.h"
#include "framework/tutorial/ITutorialTrigger.h"
#include "framework/ui/IMainCanvas.h"
#include "framework/utilities/InterfaceRef.h"
#include "meta/IMetaMapLayout.h"
#include "shell/screens/CollectionTabId.h"
#include "shell/screens/MetaScreenId.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class ScrollRect;
class Transform;
}  // namespace engine

namespace tolvanne {

class AnimationProxy;
class CommandBufferControllerProxy;
class CustomButton;
class DTDAnalyticsConfig;
class EconomyProxy;
class FloatingTextProxy;
class IAPShopProxy;
class ItemDiscoveryProxy;
class LeaderboardControllerProxy;
class LocalizationProxy;
class MetaMapProxy;
class TransitionView;

// The game scene's screen shell: the board screen or the five meta screens side by side in one
// horizontal scroll view, the tab bar whose selected tab unfolds, the top (currency) panel and the
// meta bottom panel with their slides and input locks, the covered switch between the two sides,
// the back key of both sides, the badges' re-checks and the tutorial's procedures and triggers.
class CanvasController : public engine::MonoSingleton<CanvasController, IMainCanvas>,
                         public ITutorialTrigger,
                         public ITutorialClient,
                         public IGoBackCommand {
public:
    static constexpr const char* COMING_SOON = "UI/COMING_SOON";
    // Index of the home tab, the middle one of the five. OnClickHome and OnToMetaButtonClicked
    // rely on the same position through their own literals, 2 and 0.5, so moving the tab means
    // changing all three.
    static constexpr int MAIN_META_SCREEN_ID = 2;
    static constexpr int FRAME_DELAY_BEFORE_TOP_PANEL_POSITION_INIT = 5;

    // Editor references.
    engine::Ref<DTDAnalyticsConfig> analyticsConfig;
    InterfaceRef<IBoardModel> gameplayController;
    engine::Ref<AnimationProxy> animationProxy;
    InterfaceRef<IMetaMapLayout> metaMapUIController;
    engine::Ref<ItemDiscoveryProxy> itemDiscoveryProxy;
    engine::Ref<EconomyProxy> economyProxy;
    engine::Ref<LeaderboardControllerProxy> leaderboardControllerProxy;
    engine::Ref<MetaMapProxy> metaMapProxy;
    engine::Ref<CommandBufferControllerProxy> commandBufferControllerProxy;
    // The tab highlight: stage 0's units are label, icon, icon position, background rectangle.
    AnimationData unfoldBottomPanelAnimation;
    AnimationData foldBottomPanelAnimation;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<CustomButton> toMetaButton;   // the board's
    engine::Ref<CustomButton> toBoardButton;  // the meta side's play button
    // Shown on the board and hidden on the meta side, while canvasGroupsMeta gets the opposite
    // value. The meta list is written second, so a group placed in both would follow that one.
    std::vector<engine::Ref<engine::CanvasGroup>> canvasGroupsBoard;
    std::vector<engine::Ref<engine::CanvasGroup>> canvasGroupsMeta;
    bool startOnBoard = true;
    // May be empty: the two sides then swap inside the call that asked for the switch, with no
    // wait.
    engine::Ref<TransitionView> transitionView;
    // Given to the showing and to the hiding of the cover separately, so 0.4 asks for 0.4 s each
    // way, about 0.8 s for a whole switch.
    float transitionTimeInSeconds = 0.4f;
    // Per tab, indexed by MetaScreenId.
    std::vector<engine::Ref<CustomButton>> uiButtons;
    std::vector<engine::Ref<engine::RectTransform>> uiButtonsBackground;
    std::vector<engine::Ref<engine::Transform>> uiButtonsIcons;
    std::vector<engine::Ref<engine::Transform>> uiButtonsText;
    std::vector<engine::Ref<engine::Image>> screensBackgrounds;
    engine::SpritePtr blueOnScreen;
    engine::SpritePtr blueOffScreen;
    float xDefaultBottomButtonSize = 0;
    float yDefaultBottomButtonSize = 0;
    engine::Ref<FloatingTextProxy> floatingTextProxy;
    engine::Ref<LocalizationProxy> localizationProxy;
    engine::Ref<IAPShopProxy> iapShopProxy;
    engine::Ref<engine::CanvasGroup> currencyCanvasGroup;
    // The tutorial locks this group and the play, home, board bottom, storage and to-meta groups
    // below by turning off their raycasts alone, so a locked panel is not hidden by its lock.
    engine::Ref<engine::CanvasGroup> bottomPanelCanvasGroup;
    engine::Ref<engine::CanvasGroup> metaButtonsCanvasGroup;
    engine::Ref<engine::CanvasGroup> playButtonCanvasGroup;
    engine::Ref<engine::CanvasGroup> homeBuildButtonCanvasGroup;
    engine::Ref<engine::CanvasGroup> bottomBoardPanelCanvasGroup;
    engine::Ref<engine::CanvasGroup> storagePanelCanvasGroup;
    engine::Ref<engine::CanvasGroup> bottomToMetaPanelCanvasGroup;
    engine::Ref<engine::CanvasGroup> topToMetaPanelCanvasGroup;
    engine::Ref<CustomButton> bottomUIBlocker;
    engine::Ref<engine::RectTransform> topPanel;
    engine::Ref<engine::RectTransform> bottomPanel;
    engine::Ref<engine::RectTransform> playButton;
    engine::Vector3 topPanelHiddenPosition;
    engine::Vector3 bottomPanelHiddenPosition;
    float bottomPanelAnimationTimeInSeconds = 0.25f;
    float screenChangeAnimationTimeInSeconds = 0.3f;
    // The flying rewards' merge-fever flight, played when the meta side opens on the quests.
    std::function<void()> feverFlight;

    // Run-time state read by other features.
    bool currentlyOnBoard = true;
    // Set for the length of a covered switch and also by the tutorial's TransitionLock. It is one
    // flag and not a count, so the last write decides.
    bool transitionBlocked = false;

    // Carries the current meta screen and is raised at the end of a covered switch in both
    // directions, so a listener that cares about the side has to read currentlyOnBoard.
    engine::Event<MetaScreenId> onScreenChanged;
    engine::Event<> OnScreenChangedAnimationFinished;
    engine::Event<> onHomeScreenOpened;
    engine::Event<CollectionTabId> onCollectionTabOpened;
    engine::Event<> onToPetButtonClicked;
    // Raised after the board groups are shown but before the switch turns currentlyOnBoard true,
    // so a listener still reads the old side.
    engine::Event<> onToBoardButtonClicked;
    engine::Event<> onToMetaButtonClicked;
    // Raised once the cover has been told to hide, not once it is gone; transitionBlocked can
    // still be true then.
    engine::Event<> onTransitionEnded;

    MetaScreenId CurrentOpenedMetaScreen() const { return currentOpenedMetaScreen_; }
    // Stores the id only: it neither scrolls nor raises onScreenChanged.
    void setCurrentOpenedMetaScreen(MetaScreenId id) { currentOpenedMetaScreen_ = id; }

    // Screen selection.
    void OnClick(int id);
    void OnClickCollections() { OnClick(0); }
    void OnClickHome() { OnClick(2); }
    void OnPetAdventure() { OnClick(1); }
    void OnClickPetMission() { OnClick(1); }
    void SnapToMainScreen() { OnClick(MAIN_META_SCREEN_ID); }
    void OnClickTamagotchi();
    void OnClickShop(bool send);
    void OnClickLeaderboard() {}
    void OnClickComingSoon(int id);
    void OpenCollectionTab(CollectionTabId tabId) { onCollectionTabOpened.Invoke(tabId); }
    void OnHighlightHomeButton() { HighlightBottomButton(MAIN_META_SCREEN_ID); }
    void HighlightBottomButton(int id);

    // Panels and their locks.
    void ShowTopPanel();
    void HideTopPanel();
    void ShowBottomPanel();
    void HideBottomPanel();
    bool BottomPanelBlocked() const { return bottomPanelBlocked_; }
    void setBottomPanelBlocked(bool blocked);
    void ChangeLockStatusOfBottomPanel(bool isLocked);
    void BlockPanelsWhileGettingExp(bool flag);

    // Badges.
    void CheckForWarningIndicators();
    void QuestIndicatorStateCheck(CurrencyType type, std::int64_t current, std::int64_t previous,
                                  bool animateUI);

    // Board/meta switch.
    void RequestTransition() { TransitionSequenceStart(); }
    // Asks for a change to the other side, whichever is open. A request made while
    // transitionBlocked is set is dropped and not queued.
    void TransitionSequenceStart();
    void OnTransitionToHome();
    // Opens the board at once, without cover or lock. It leaves currentlyOnBoard alone:
    // TransitionSequenceEnd and ForceTransitionToBoard set it afterwards.
    void OnToBoardButtonClicked();
    void OnToMetaButtonClicked();
    void ChangeBetweenMetaBoard(bool toBoard);

    // IMainCanvas
    bool CurrentlyOnBoard() const override { return currentlyOnBoard; }
    engine::Event<>& ToMetaButtonClicked() override { return onToMetaButtonClicked; }

    // Tutorial trigger, tutorial client, back command.
    void GetEventRegistrationProcedures(ITutorialTrigger::Procedures& table) override;
    // Fills the same three keys as the registration table, each bound to the removal. A caller
    // must pass the same listener it registered, since the match is by equality.
    void GetEventDeregistrationProcedures(ITutorialTrigger::Procedures& table) override;
    void GetTutorialProcedures(ITutorialClient::Procedures& procedures) override;
    void OnGoBackInputReceived() override;

    // Read-outs for dumps and tests.
    bool BottomUIAnimating() const { return bottomUIAnimating_; }
    bool TopPanelVisible() const { return topPanelVisible_; }
    int CurrentBottomPanelIndex() const { return currentBottomPanelIndex_; }
    bool CurrencyPanelBlockedDueToTutorials() const { return isCurrencyPanelBlockedDueToTutorials_; }
    bool FireAfterTransition() const { return fireAfterTransition_; }
    bool ScreenScrolling() const;
    const std::string& Translation() const { return translation_; }
    engine::Vector3 TopPanelShownPosition() const { return topPanelShownPosition_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "CanvasController"; }

private:
    using Listener = ITutorialTrigger::Listener;
    // One tutorial registration. The token removes it from the event, while name and listener are
    // what a later deregistration is matched by.
    struct TutorialListener {
        std::string name;
        Listener listener;
        engine::ListenerToken token;
    };

    void TransitionSequenceEnd();
    void OnTransitionEnd();
    void ResetValuesAfterAnimation();
    void OnLanguageChanged(std::string language);
    void PlayTabAnimation(int tab, bool unfold);
    bool ValidTab(int id, const char* caller) const;
    void AddBackCommand();
    void RemoveBackCommand();
    void RaiseTransitionEnded();
    void ForceTransitionToBoard();
    void ForceTransitionToMeta();
    void SetTabsInteractable(bool interactable, int except);
    void SetOtherTabsFolded();
    void Subscribe(const std::string& name, engine::Event<>& event, const Listener& listener);
    void Unsubscribe(const std::string& name, engine::Event<>& event, const Listener& listener);
    engine::Event<>& TriggerEvent(const std::string& name);
    // Each name but the pet one needs its own branch in TriggerEvent, because a name without one
    // ends up at onToPetButtonClicked.
    static constexpr const char* kTriggerNames[] = {"OnToBoardButtonClicked", "OnToMetaButtonClicked",
                                                    "OnToPetButtonClicked"};
    engine::Routine ScrollTo(engine::Vector2 target);
    engine::Routine SlideTopPanel(engine::Vector3 target);
    engine::Routine SlideBottomPanel(engine::Vector3 from, engine::Vector3 target, bool show);
    engine::Routine InitTopPanelAfterFrames();

    MetaScreenId currentOpenedMetaScreen_ = MetaScreenId::Home;
    // Request left by OnTransitionToHome; OnTransitionEnd clears it and then raises
    // onHomeScreenOpened.
    bool fireAfterTransition_ = false;
    bool bottomPanelBlocked_ = false;
    bool bottomUIAnimating_ = false;
    bool topPanelVisible_ = true;
    engine::Vector3 topPanelShownPosition_;
    int currentBottomPanelIndex_ = MAIN_META_SCREEN_ID;
    std::string translation_;
    std::vector<engine::Vector3> uiButtonIconPosition_;
    std::vector<engine::Vector3> uiButtonIconPositionTop_;
    float uiButtonsImageYOffset_ = 50;
    bool isCurrencyPanelBlockedDueToTutorials_ = false;
    engine::RoutineHandle topPanelRoutine_;
    engine::RoutineHandle scrollRoutine_;
    engine::RoutineHandle bottomShowRoutine_;
    engine::RoutineHandle bottomHideRoutine_;

    // What creation and start subscribed, for the destruction.
    bool awoken_ = false;
    bool started_ = false;
    engine::ListenerToken languageToken_;
    engine::ListenerToken currencyToken_;
    engine::ListenerToken toMetaCloseBoardToken_;
    engine::ListenerToken toMetaInterstitialToken_;
    std::function<void(bool)> shopIndicatorListener_;
    // Kept in order of registration; removal searches from the newest entry back.
    std::vector<TutorialListener> tutorialListeners_;
    engine::Subscriptions subscriptions_;
    // Live from the start of a covered switch until the cover reports that it is shown;
    // transitionHidden_ then takes over until it is hidden. Releasing each on arrival makes it
    // serve one switch only.
    engine::Subscription transitionShown_;
    engine::Subscription transitionHidden_;
};

}  // namespace tolvanne
