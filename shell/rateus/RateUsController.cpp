/*
 * Runs the rating prompt from its delayed set-up to its close. SetUp listens for level changes and
 * registers ShowPopup as a pre-open listener of the popup proxy, so a launch opening and later
 * opens of that proxy both arrive there. The rate button and the back key go straight to
 * HidePopup, while the later button gets there through the close animation; shown_ lets one of
 * them through for each showing. HidePopup then calls onPopupClosed, which closes the proxy and so
 * lets the queue move on. The rated flag blocks further prompts and travels in the cloud record.
 */
#include "shell/rateus/RateUsController.h"

#include "engine/diag/Debug.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/save/SaveRecordCheck.h"
#include "framework/utilities/extensions/BehaviourExtensions.h"

namespace tolvanne {

namespace {
// Empty text counts as blank too, since the search then finds nothing.
bool Blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}
void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (engine::GameObject* g = go.get()) g->SetActive(active);
}
}  // namespace

// The popup is hidden at once, but listeners come kSetUpDelayFrames (10) frames later. If the
// object is destroyed in between, the Ref makes the delayed call do nothing.
void RateUsController::Start() {
    SetActive(rateUsPopup, false);
    engine::Ref<RateUsController> self(this);
    BehaviourExtensions::InvokeAfterFrameCount(
        this,
        [self] {
            if (RateUsController* c = self.get()) c->SetUp();
        },
        kSetUpDelayFrames);
}

// The level and animation handlers capture a bare this, so OnDestroy has to remove them.
void RateUsController::SetUp() {
    if (const ExperienceProxy* experience = experienceProxy.get())
        levelChanged_ = experience->AddOnLevelChangedListener(
            [this](ExperienceState state) { RequestStoreReview(state); });
    closeEnded_ = closePopupAnimation.onAnimationEnded.Add([this] {
        closeRunning_.reset();  // it has ended: nothing to stop
        HidePopup();
    });
    setUp_ = true;
    // When this is skipped onPopupClosed stays empty, which is why its callers test it first.
    if (rateUsConfig && rateUsConfig->IsEnabled())
        if (PopupProxy* popup = popupProxy.get()) {
            engine::Ref<RateUsController> self(this);
            onPopupClosed = popup->RegisterPopupOpenOnLaunch([self] {
                if (RateUsController* c = self.get()) c->ShowPopup();
            });
        }
}

void RateUsController::OnDestroy() {
    StopAnimations();
    StopListeningToButtons();
    // Destroyed within the first 10 frames, the controller has added no level or animation handler
    // yet.
    if (!setUp_) return;
    if (levelChanged_)
        if (const ExperienceProxy* experience = experienceProxy.get())
            experience->RemoveOnLevelChangedListener(levelChanged_);
    closePopupAnimation.onAnimationEnded.Remove(closeEnded_);
}

void RateUsController::RequestStoreReview(const ExperienceState& state) {
    if (rated || !rateUsConfig || !rateUsConfig->IsEnabled() ||
        !rateUsConfig->ShouldBeDisplayedOnGivenLevel(state.currentLevel))
        return;
    // True asks for the place at the end of the sequence. The returned close action can be dropped
    // because onPopupClosed, stored in SetUp, also closes this proxy.
    if (PopupProxy* popup = popupProxy.get()) popup->AddToSequence(true);
}

// For a player who has rated, the close is still reported, or the queue would go on waiting for a
// popup that never appears.
void RateUsController::ShowPopup() {
    if (rated) {
        // A player who rated is not asked again, also not among the launch popups.
        if (onPopupClosed) onPopupClosed();
        return;
    }
    // A close animation still running would otherwise reach its end later and hide the popup just
    // opened.
    StopAnimations();
    if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get())
        commands->AddCommand(this);
    SetActive(rateUsPopup, true);
    // The stars with the normal text and the safe text exclude each other. A missing config counts
    // as not safe, so the stars show.
    const bool safe = rateUsConfig && rateUsConfig->IsInSafeMode();
    SetActive(starsContainer, !safe);
    SetActive(rateUsText, !safe);
    SetActive(rateUsTextSafe, safe);
    shown_ = true;
    if (const AnimationProxy* animations = animationProxy.get())
        openRunning_ = animations->Play(openPopupAnimation);
    ListenToButtons();
    if (analyticsConfig && analyticsConfig->Data().rate_alert_shown)
        DTDSendAnalytics::SendAnalytics("rate_alert_shown");
}

// rated has to be true before the save is requested, because CaptureCloudState copies it into the
// record.
void RateUsController::ChangeRateState() {
    SendClick("rate_us");
    rated = true;
    HidePopup();
    if (SaveLoadProxy* save = saveLoadProxy.get()) save->RequestCloudSave();
}

// shown_ stays true while the close plays; the end handler added in SetUp then calls HidePopup.
void RateUsController::ClosePopupTransition() {
    StopAnimations();
    if (const AnimationProxy* animations = animationProxy.get())
        closeRunning_ = animations->Play(closePopupAnimation);
    if (!closeRunning_) HidePopup();  // nothing plays the close: it ends at once
    SendClick("later");
}

void RateUsController::HidePopup() {
    // The close animation's end comes after an earlier hide (the back key) as well: once only.
    if (!shown_) return;
    // Cleared before anything else, so a nested call, for example from a close listener, returns
    // at once.
    shown_ = false;
    StopAnimations();
    if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get())
        commands->RemoveCommand(this);
    StopListeningToButtons();
    if (onPopupClosed) onPopupClosed();
    SetActive(rateUsPopup, false);
}

void RateUsController::SendClick(const char* answer) const {
    if (analyticsConfig && analyticsConfig->Data().rate_alert_click)
        DTDSendAnalytics::SendAnalytics("rate_alert_click", {{"rate_alert_click", std::string(answer)}});
}

void RateUsController::ListenToButtons() {
    // Showing the popup twice without a hide would otherwise subscribe twice and count one press
    // as two.
    if (listening_) return;
    if (CustomButton* b = rateUsButton.get())
        buttonSubscriptions_.Add(b->onClick, this, &RateUsController::ChangeRateState);
    if (CustomButton* b = laterButton.get())
        buttonSubscriptions_.Add(b->onClick, this, &RateUsController::ClosePopupTransition);
    listening_ = true;
}

void RateUsController::StopListeningToButtons() {
    if (!listening_) return;
    buttonSubscriptions_.Clear();
    listening_ = false;
}

// Each pointer is reset after its stop, so calling this again, or with nothing playing, has no
// effect.
void RateUsController::StopAnimations() {
    if (openRunning_) openRunning_->Stop();
    openRunning_.reset();
    if (closeRunning_) closeRunning_->Stop();
    closeRunning_.reset();
}

void RateUsController::CaptureCloudState(std::string& buffer) {
    // The record is brought up to date here: after a press of the rate button, rated is true while
    // persistentData.rated can still be false until this line.
    persistentData.rated = rated;
    engine::json::AppendJson(buffer, persistentData);
}

// Parses into a temporary, so checking a record changes nothing. Blank data is not refused, which
// matches RecreateCloudState ignoring it.
std::optional<std::string> RateUsController::RefuseCloudRecord(std::string_view data) {
    if (Blank(data)) return std::nullopt;
    return SaveRecordCheck::Shape(engine::json::FromJson<PersistentData>(data).report);
}

void RateUsController::RecreateCloudState(std::optional<std::string_view> data) {
    if (!data || Blank(*data)) return;
    // Read into a local first, so a refused record cannot leave rated or persistentData half
    // changed.
    PersistentData record;
    const auto report = engine::json::FromJsonOverwrite(*data, record);
    if (auto why = SaveRecordCheck::Shape(report)) {
        SaveRecordCheck::LogRefusal("[RateUs]", "rate-us", report.ok(), "the answer stays", *why);
        return;
    }
    persistentData = record;
    rated = record.rated;
}

}  // namespace tolvanne
