/*
 * Runs the main canvas: it switches between the meta screens, slides the top and bottom panels and
 * keeps tab highlight, warning badges and back command in step. A tab press goes through OnClick,
 * which starts the scroll, updates panels and highlight and then tells the listeners. Movements
 * are routines that advance once a frame and fetch their target again each time, as it may be gone
 * by then. Awake wires the buttons and records the icons' places, Start adds more listeners some
 * frames later, and OnDestroy uses awoken_ and started_ to undo only what was done.
 */
#include "shell/CanvasController.h"

#include <algorithm>

#include "board/economy/EconomyProxy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/diag/Debug.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "events/LeaderboardControllerProxy.h"
#include "framework/ads/ConfigurableInterstitial.h"
#include "framework/ads/InterstitialList.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/floatingtext/FloatingTextProxy.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/services/LocalizationController.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/ui/CustomButton.h"
#include "framework/ui/WarningIndicator.h"
#include "framework/utilities/Math.h"
#include "framework/utilities/extensions/Ext.h"
#include "meta/MetaMapProxy.h"
#include "shell/screens/CanvasControllerProxy.h"
#include "shell/screens/TransitionView.h"
#include "shop/IAPShopProxy.h"

namespace tolvanne {

namespace {

void SetRaycasts(engine::CanvasGroup* group, bool on) {
    if (group) group->setBlocksRaycasts(on);
}

// Gives null both for an index outside the list and for an empty reference, so callers need a
// single test. The tab lists may therefore differ in length.
template <class T>
T* At(const std::vector<engine::Ref<T>>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)].get()
                                                               : nullptr;
}

// A missing configuration counts as switched off.
bool Gate(const engine::Ref<DTDAnalyticsConfig>& config, bool DTDData::*flag) {
    const DTDAnalyticsConfig* c = config.get();
    return c && c->Data().*flag;
}

}  // namespace

// ---- Creation and destruction ----------------------------------------------------------------

void CanvasController::Awake() {
    MonoSingleton<CanvasController, IMainCanvas>::Awake();
    // A second instance stops here. awoken_ stays false, so its OnDestroy does not remove anything
    // either.
    if (Instance() != this) return;
    awoken_ = true;
    // The item-discovery "game fully loaded" announcement joins here once item discovery exists.
    if (IBoardModel* gameplay = gameplayController.get())
        subscriptions_.Add(gameplay->RewardInCollectionEvent(), this,
                           &CanvasController::CheckForWarningIndicators);
    unfoldBottomPanelAnimation.onAnimationEnded.Add(this, &CanvasController::ResetValuesAfterAnimation);

    // Sized to the icon list up front, with zero entries for missing icons, so a tab index means
    // the same in all three lists.
    uiButtonIconPosition_.assign(uiButtonsIcons.size(), engine::Vector3{});
    uiButtonIconPositionTop_.assign(uiButtonsIcons.size(), engine::Vector3{});

    if (CustomButton* toBoard = toBoardButton.get())
        subscriptions_.Add(toBoard->onClick, this, &CanvasController::TransitionSequenceStart);
    if (CustomButton* toMeta = toMetaButton.get()) {
        subscriptions_.Add(toMeta->onClick, this, &CanvasController::OnTransitionToHome);
        // The listener holds its own reference to the proxy and does not touch this controller. It
        // is not part of subscriptions_, so its token is kept for OnDestroy.
        engine::Ref<LeaderboardControllerProxy> leaderboard = leaderboardControllerProxy;
        toMetaCloseBoardToken_ = toMeta->onClick.Add([leaderboard] {
            if (const LeaderboardControllerProxy* proxy = leaderboard.get()) proxy->OnCloseBoard();
        });
        toMetaInterstitialToken_ = toMeta->onClick.Add(
            [] { ConfigurableInterstitial::ShowInterstitialAdIfCan(InterstitialList::backToMapFromBoard); });
    }
    // The listener holds a reference that it resolves on each call, so it does nothing once the
    // controller is gone.
    if (const LocalizationProxy* localization = localizationProxy.get())
        languageToken_ = localization->AddOnLanguageChangedListener(
            [self = engine::Ref<CanvasController>(this)](std::string language) {
                if (CanvasController* c = self.get()) c->OnLanguageChanged(std::move(language));
            });

    if (CustomButton* blocker = bottomUIBlocker.get()) blocker->gameObject()->SetActive(false);

    if (startOnBoard) {
        OnToBoardButtonClicked();
        currentlyOnBoard = true;
    } else {
        OnToMetaButtonClicked();
        currentlyOnBoard = false;
    }

    // Must come before the first PlayTabAnimation below, which moves an icon between these two
    // places. The raised place is the rest position shifted by the offset in y, with z set to 0.
    for (std::size_t i = 0; i < uiButtonsIcons.size(); ++i) {
        const engine::Transform* icon = uiButtonsIcons[i].get();
        if (!icon) continue;
        const engine::Vector3 rest = icon->localPosition();
        uiButtonIconPosition_[i] = rest;
        uiButtonIconPositionTop_[i] = {rest.x, rest.y + uiButtonsImageYOffset_, 0};
    }
    for (const auto& label : uiButtonsText) {
        engine::Transform* text = label.get();
        if (!text) continue;
        // Labels start folded, which here means scaled to nothing; the unfold animation targets
        // the label of the selected tab.
        text->setLocalScale({0, 0, 0});
        const engine::Vector3 p = text->localPosition();
        text->setLocalPosition({p.x, p.y, 0});
    }

    // Marks the home tab as selected without going through OnClick, so no scroll starts and no
    // screen event is sent. With the sprite already on, a later press on home does not play the
    // unfold again.
    currentBottomPanelIndex_ = MAIN_META_SCREEN_ID;
    if (engine::Image* home = At(screensBackgrounds, MAIN_META_SCREEN_ID)) home->setSprite(blueOnScreen);
    PlayTabAnimation(MAIN_META_SCREEN_ID, true);
}

void CanvasController::Start() {
    if (Instance() != this) return;
    StartRoutine(InitTopPanelAfterFrames());
}

engine::Routine CanvasController::InitTopPanelAfterFrames() {
    // The panel's place is read only after these frames. It must be standing at its shown position
    // then, because ShowTopPanel later slides it back to exactly this point.
    for (int i = 0; i < FRAME_DELAY_BEFORE_TOP_PANEL_POSITION_INIT; ++i) co_await engine::Wait::NextFrame{};
    if (const engine::RectTransform* panel = topPanel.get()) {
        const engine::Vector2 p = panel->anchoredPosition();
        topPanelShownPosition_ = {p.x, p.y, 0};
    }
    if (IAPShopProxy* shop = iapShopProxy.get()) {
        // Kept in a member because OnDestroy has to pass the same listener to the removal call.
        shopIndicatorListener_ = [self = engine::Ref<CanvasController>(this)](bool) {
            if (CanvasController* c = self.get()) c->CheckForWarningIndicators();
        };
        shop->AddListenerOnIndicatorStateChange(shopIndicatorListener_);
    }
    if (const EconomyProxy* economy = economyProxy.get())
        currencyToken_ = economy->AddOnCurrencyAmountChangedListener(
            [self = engine::Ref<CanvasController>(this)](CurrencyType type, std::int64_t current,
                                                         std::int64_t previous, bool animate) {
                if (CanvasController* c = self.get())
                    c->QuestIndicatorStateCheck(type, current, previous, animate);
            });
    // Set last: a controller destroyed during the waiting frames has not added the shop and
    // currency listeners and must not remove them.
    started_ = true;
}

void CanvasController::OnDestroy() {
    if (!awoken_) return;
    subscriptions_.Clear();
    // These two were added by hand with tokens, so clearing subscriptions_ does not cover them.
    if (CustomButton* toMeta = toMetaButton.get()) {
        toMeta->onClick.Remove(toMetaCloseBoardToken_);
        toMeta->onClick.Remove(toMetaInterstitialToken_);
    }
    // The language and currency events are the game's own statics: the proxies may have gone first.
    LocalizationController::RemoveOnLanguageChangedListener(languageToken_);
    if (started_) {
        if (IAPShopProxy* shop = iapShopProxy.get())
            shop->RemoveListenerOnIndicatorStateChange(shopIndicatorListener_);
        EconomyProxy::RemoveOnCurrencyAmountChangedListener(currencyToken_);
    }
    transitionShown_.Release();
    transitionHidden_.Release();
    // The token is taken off all three events without asking which of them it was added to.
    for (const TutorialListener& entry : tutorialListeners_) {
        onToBoardButtonClicked.Remove(entry.token);
        onToMetaButtonClicked.Remove(entry.token);
        onToPetButtonClicked.Remove(entry.token);
    }
    tutorialListeners_.clear();
}

void CanvasController::OnLanguageChanged(std::string /*language*/) {
    // Cleared first, so that without a localization proxy no text in the previous language
    // remains.
    translation_.clear();
    if (const LocalizationProxy* localization = localizationProxy.get())
        localization->TryGetTranslation(COMING_SOON, translation_);
}

// ---- Screen selection ------------------------------------------------------------------------

bool CanvasController::ValidTab(int id, const char* caller) const {
    if (id >= 0 && id < kMetaScreenCount) return true;
    // The message carries the caller's name, since several click handlers share this check.
    engine::Debug::LogError(
        std::string("[CanvasController] ") + caller + ": no meta screen " + std::to_string(id), this);
    return false;
}

// The common path for opening a meta screen. It does nothing while the bottom panel is blocked or
// when the id is out of range.
void CanvasController::OnClick(int id) {
    if (bottomPanelBlocked_) return;
    if (!ValidTab(id, "OnClick")) return;
    // A quick second press replaces the running scroll, or two routines would set the position in
    // turn.
    StopRoutine(scrollRoutine_);
    // Each screen takes a quarter of the normalised scroll range: id 2 scrolls to 0.5 and id 4 to
    // the far end at 1.
    scrollRoutine_ = StartRoutine(ScrollTo({0.25f * static_cast<float>(id), 0}));
    ChangeBetweenMetaBoard(false);
    if (id == static_cast<int>(MetaScreenId::Collection))
        onCollectionTabOpened.Invoke(CollectionTabId::Collection);
    // Back leads to the home screen, so the command is registered on the other screens and taken
    // off at home.
    if (id == MAIN_META_SCREEN_ID) {
        RemoveBackCommand();
        onHomeScreenOpened.Invoke();
    } else {
        AddBackCommand();
    }
    // Currency and top panel are shown on the home screen only. Both panel calls return early when
    // the panel is already in the wanted state.
    if (id == MAIN_META_SCREEN_ID) {
        Ext::Show(currencyCanvasGroup.get());
        ShowTopPanel();
    } else {
        Ext::Hide(currencyCanvasGroup.get());
        HideTopPanel();
    }
    HighlightBottomButton(id);
    // Stored before the event, so a listener that reads the current screen gets the new one.
    currentOpenedMetaScreen_ = static_cast<MetaScreenId>(id);
    onScreenChanged.Invoke(currentOpenedMetaScreen_);
    if (id != MAIN_META_SCREEN_ID)
        if (const MetaMapProxy* map = metaMapProxy.get()) map->ShowHome();
}

void CanvasController::OnClickTamagotchi() {
    OnClick(static_cast<int>(MetaScreenId::Tamagotchi));
    onToPetButtonClicked.Invoke();
    if (Gate(analyticsConfig, &DTDData::pet_lair_open))
        DTDSendAnalytics::SendAnalytics(EventTable::pet_lair_open, {{DTDSendAnalytics::Key(EventKeys::source),
                                                                     std::string("bottom_bar")}});
}

// Passing false opens the shop without reporting it to analytics.
void CanvasController::OnClickShop(bool send) {
    OnClick(static_cast<int>(MetaScreenId::Shop));
    if (send && Gate(analyticsConfig, &DTDData::shop_opened))
        DTDSendAnalytics::SendAnalytics(EventTable::shop_opened,
                                        {{DTDSendAnalytics::Key(EventKeys::source), std::string("meta")},
                                         {DTDSendAnalytics::Key(EventKeys::badge), std::int32_t{0}}});
}

// Shows the text that OnLanguageChanged stored, at the position of the pressed tab. The screen
// does not change.
void CanvasController::OnClickComingSoon(int id) {
    if (!ValidTab(id, "OnClickComingSoon")) return;
    const CustomButton* tab = At(uiButtons, id);
    const FloatingTextProxy* texts = floatingTextProxy.get();
    if (!tab || !texts) return;
    texts->ShowText(translation_, tab->transform()->position());
}

bool CanvasController::ScreenScrolling() const {
    return scrollRoutine_.running();
}

// Scrolls from wherever the view stands now, so a scroll that replaces another goes on without a
// jump.
engine::Routine CanvasController::ScrollTo(engine::Vector2 target) {
    engine::ScrollRect* scroll = scrollRect.get();
    if (!scroll) co_return;
    const engine::Vector2 start = scroll->normalizedPosition();
    float progress = 0;
    while (progress < 1) {
        // A duration of zero or less finishes in the first step and avoids the division. With 0.5
        // seconds and frames of 0.1 each frame adds 0.2, so the end is reached in about five.
        progress = screenChangeAnimationTimeInSeconds > 0
                       ? progress + engine::Time::deltaTime() / screenChangeAnimationTimeInSeconds
                       : 1.f;
        // The last step usually overshoots, for example from 0.9 to 1.1, and would carry the view
        // past its target.
        const float t = std::clamp(progress, 0.f, 1.f);
        if (engine::ScrollRect* s = scrollRect.get()) s->setNormalizedPosition(start + (target - start) * t);
        co_await engine::Wait::NextFrame{};
    }
    if (engine::ScrollRect* s = scrollRect.get()) s->setNormalizedPosition(target);
    // Sent one frame after the last step, because the loop waits once more before it ends.
    OnScreenChangedAnimationFinished.Invoke();
}

// ---- Tab highlight ---------------------------------------------------------------------------

void CanvasController::HighlightBottomButton(int id) {
    for (int i = 0; i < static_cast<int>(screensBackgrounds.size()); ++i) {
        engine::Image* background = At(screensBackgrounds, i);
        if (!background) continue;
        if (i == id) {
            // Set before the animation starts, because SetOtherTabsFolded uses it to decide which
            // tab to leave alone.
            currentBottomPanelIndex_ = id;
            // The current sprite doubles as the record of the tab's state, so only a tab that
            // really changes is animated. It has to be compared before the new sprite is set.
            if (background->sprite() == blueOffScreen) PlayTabAnimation(i, true);
            background->setSprite(blueOnScreen);
        } else {
            if (background->sprite() == blueOnScreen) PlayTabAnimation(i, false);
            background->setSprite(blueOffScreen);
        }
    }
}

// All tabs share one fold and one unfold animation, which are pointed at the given tab just before
// playing. The units are expected in a fixed order: label, two for the icon, background.
void CanvasController::PlayTabAnimation(int tab, bool unfold) {
    AnimationData& data = unfold ? unfoldBottomPanelAnimation : foldBottomPanelAnimation;
    if (!data.stages.empty()) {
        std::vector<AnimationUnit>& units = data.stages.front().units;
        const auto aim = [&units](std::size_t unit, engine::Transform* target) {
            // Animation data with fewer units is accepted; the surplus targets are dropped.
            if (unit < units.size()) units[unit].transformTarget = target;
        };
        aim(0, At(uiButtonsText, tab));
        aim(1, At(uiButtonsIcons, tab));
        aim(2, At(uiButtonsIcons, tab));
        // The third unit moves the icon and needs its end points per tab. Unfolding goes from rest
        // to raised, folding the other way round.
        if (units.size() > 2 && tab >= 0 && tab < static_cast<int>(uiButtonIconPosition_.size())) {
            const engine::Vector3 rest = uiButtonIconPosition_[static_cast<std::size_t>(tab)];
            const engine::Vector3 top = uiButtonIconPositionTop_[static_cast<std::size_t>(tab)];
            units[2].fromVector3 = unfold ? rest : top;
            units[2].toVector3 = unfold ? top : rest;
        }
        if (units.size() > 3) {
            engine::RectTransform* background = At(uiButtonsBackground, tab);
            units[3].rectTransformTarget = background;
            units[3].transformTarget = background;
        }
    }
    if (const AnimationProxy* animations = animationProxy.get()) animations->Play(data);
}

// Called when the unfold animation ends. Fold animations do not lead here.
void CanvasController::ResetValuesAfterAnimation() {
    SetOtherTabsFolded();
}

// Puts every tab except the selected one straight into its folded state, whatever an interrupted
// or redirected animation left behind.
void CanvasController::SetOtherTabsFolded() {
    // Runs to the longest list; the shorter ones yield null from At and are passed over.
    const int count = static_cast<int>(std::max({uiButtonsText.size(), uiButtonsIcons.size(),
                                                 screensBackgrounds.size(), uiButtonsBackground.size()}));
    for (int i = 0; i < count; ++i) {
        if (i == currentBottomPanelIndex_) continue;
        if (engine::Transform* label = At(uiButtonsText, i)) label->setLocalScale({0, 0, 0});
        if (engine::Transform* icon = At(uiButtonsIcons, i)) {
            icon->setLocalScale(engine::Vector3::one());
            if (i < static_cast<int>(uiButtonIconPosition_.size()))
                icon->setLocalPosition(uiButtonIconPosition_[static_cast<std::size_t>(i)]);
        }
        if (engine::Image* background = At(screensBackgrounds, i)) background->setSprite(blueOffScreen);
        if (engine::RectTransform* rect = At(uiButtonsBackground, i))
            rect->setSizeDelta({xDefaultBottomButtonSize, yDefaultBottomButtonSize});
    }
}

// ---- Panels ----------------------------------------------------------------------------------

void CanvasController::HideTopPanel() {
    // The flag changes when a slide starts, not when it ends. A show during a hide is thus
    // accepted, stops the running slide and turns the panel round.
    if (!topPanelVisible_) return;
    StopRoutine(topPanelRoutine_);
    topPanelRoutine_ = StartRoutine(SlideTopPanel(topPanelHiddenPosition));
    topPanelVisible_ = false;
}

void CanvasController::ShowTopPanel() {
    if (topPanelVisible_) return;
    StopRoutine(topPanelRoutine_);
    topPanelRoutine_ = StartRoutine(SlideTopPanel(topPanelShownPosition_));
    topPanelVisible_ = true;
}

// Starts from the panel's present position, so turning round in mid-slide does not jump. The top
// panel uses the bottom panel's duration.
engine::Routine CanvasController::SlideTopPanel(engine::Vector3 target) {
    engine::RectTransform* panel = topPanel.get();
    if (!panel) co_return;
    const engine::Vector2 from = panel->anchoredPosition();
    const engine::Vector2 to{target.x, target.y};
    float progress = 0;
    while (progress < 1) {
        progress = bottomPanelAnimationTimeInSeconds > 0
                       ? progress + engine::Time::deltaTime() / bottomPanelAnimationTimeInSeconds
                       : 1.f;
        if (engine::RectTransform* p = topPanel.get())
            p->setAnchoredPosition(from + (to - from) * std::clamp(progress, 0.f, 1.f));
        co_await engine::Wait::NextFrame{};
    }
}

void CanvasController::ShowBottomPanel() {
    // A show that is already running is not restarted from the hidden position. The play button is
    // switched on in either case.
    if (!bottomUIAnimating_)
        bottomShowRoutine_ = StartRoutine(SlideBottomPanel(bottomPanelHiddenPosition, {0, 0, 0}, true));
    if (engine::RectTransform* play = playButton.get()) play->gameObject()->SetActive(true);
}

void CanvasController::HideBottomPanel() {
    // Hiding starts from where the panel is now; the hidden position is only the fallback when
    // there is no panel.
    engine::Vector3 from = bottomPanelHiddenPosition;
    if (const engine::RectTransform* panel = bottomPanel.get()) {
        const engine::Vector2 p = panel->anchoredPosition();
        from = {p.x, p.y, 0};
    }
    bottomHideRoutine_ = StartRoutine(SlideBottomPanel(from, bottomPanelHiddenPosition, false));
    if (engine::RectTransform* play = playButton.get()) play->gameObject()->SetActive(false);
}

engine::Routine CanvasController::SlideBottomPanel(engine::Vector3 from, engine::Vector3 target, bool show) {
    // Leaves before the flag is set, since otherwise it would stay set and ShowBottomPanel would
    // refuse to start again.
    if (!bottomPanel) co_return;
    // Only showing sets the flag, so ShowBottomPanel is not held back by a hide in progress.
    if (show) bottomUIAnimating_ = true;
    const engine::Vector2 a{from.x, from.y};
    const engine::Vector2 b{target.x, target.y};
    float progress = 0;
    while (progress < 1) {
        progress = bottomPanelAnimationTimeInSeconds > 0
                       ? progress + engine::Time::deltaTime() / bottomPanelAnimationTimeInSeconds
                       : 1.f;
        if (engine::RectTransform* p = bottomPanel.get())
            p->setAnchoredPosition(a + (b - a) * std::clamp(progress, 0.f, 1.f));
        co_await engine::Wait::NextFrame{};
    }
    // Sets the exact end point, free of rounding from the interpolation.
    if (engine::RectTransform* p = bottomPanel.get()) p->setAnchoredPosition(b);
    if (show) bottomUIAnimating_ = false;
}

// Blocks in three places: the flag makes OnClick and the back key refuse, the blocker object is
// activated, and the board's panel stops being interactable.
void CanvasController::setBottomPanelBlocked(bool blocked) {
    bottomPanelBlocked_ = blocked;
    if (CustomButton* blocker = bottomUIBlocker.get()) blocker->gameObject()->SetActive(blocked);
    if (engine::CanvasGroup* board = bottomBoardPanelCanvasGroup.get()) board->setInteractable(!blocked);
}

// Affects touches only. bottomPanelBlocked_ stays as it is, so a call to OnClick from code still
// works.
void CanvasController::ChangeLockStatusOfBottomPanel(bool isLocked) {
    SetRaycasts(bottomPanelCanvasGroup.get(), !isLocked);
}

void CanvasController::BlockPanelsWhileGettingExp(bool flag) {
    // While tutorials hold the currency panel it is left alone in both directions, so the end of
    // the experience animation does not release it early.
    if (!isCurrencyPanelBlockedDueToTutorials_) SetRaycasts(currencyCanvasGroup.get(), !flag);
    SetRaycasts(bottomPanelCanvasGroup.get(), !flag);
    SetRaycasts(metaButtonsCanvasGroup.get(), !flag);
}

// ---- Badges ----------------------------------------------------------------------------------

void CanvasController::CheckForWarningIndicators() {
    // A badge's re-check may create or destroy badges: visit the ones alive when it began.
    const std::vector<WarningIndicator*> badges = WarningIndicator::All();
    for (WarningIndicator* badge : badges)
        if (engine::IsAlive(badge)) badge->CheckIndicatorStatus();
}

// The arguments are ignored: a change in any currency re-checks all badges.
void CanvasController::QuestIndicatorStateCheck(CurrencyType, std::int64_t, std::int64_t, bool) {
    CheckForWarningIndicators();
}

// ---- Back command ----------------------------------------------------------------------------

void CanvasController::AddBackCommand() {
    // Registers this controller, whose OnGoBackInputReceived then handles the press.
    if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get())
        commands->AddCommand(this);
}

void CanvasController::RemoveBackCommand() {
    if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get())
        commands->RemoveCommand(this);
}

void CanvasController::OnGoBackInputReceived() {
    // The buffer has taken the command off before calling: a refused press puts it back, or the
    // back key would do nothing on this side until the next switch.
    if (currentlyOnBoard) {
        if (transitionBlocked) {
            AddBackCommand();
            return;
        }
        TransitionSequenceStart();
        return;
    }
    // OnClick would refuse silently in this state and the command would be lost, so the block is
    // tested here first.
    if (bottomPanelBlocked_) {
        AddBackCommand();
        return;
    }
    // Leads through the home branch of OnClick, which does not register the command again, so at
    // home the back key no longer comes here.
    OnClick(MAIN_META_SCREEN_ID);
}

}  // namespace tolvanne
