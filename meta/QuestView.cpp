/*
 * Runs a quest marker's life on screen. Initialize ties it to a building, shifts it inside the
 * side margins and records the body's resting height; SetPosition, Show and RefreshState then
 * move, reveal and animate it. The scale-up, the shrink, the bounce and the light sweep are
 * routines that advance once per frame, and two flags keep the scale-up and the bounce from being
 * started twice. Initialize has to come before SetPosition, which puts the body back at the
 * recorded height.
 */
#include "meta/QuestView.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/services/LocalizationProxy.h"

namespace tolvanne {

namespace {

// A zero duration in the editor data must not stall a routine on NaN steps.
float Step(float duration) {
    // With a 0.02 s frame, a duration of 0.25 s gives steps of 0.08. A duration of zero counts as
    // 0.0001 s, so the first step is 200 and the movement ends at once.
    return engine::Time::deltaTime() / std::max(duration, 1e-4f);
}

engine::Vector3 At(engine::Vector2 v) {
    return {v.x, v.y, 0};
}

}  // namespace

void QuestView::Awake() {
    // Initialize and SetPosition skip moving the marker while this is null, so Awake has to run
    // before them.
    mainRectTransform_ = transform();
}

void QuestView::Start() {
    // A price needs no translation, so only the redesign bubble follows language changes.
    if (!isRedesign || !localizationProxy) return;
    languageToken_ =
        localizationProxy->AddOnLanguageChangedListener([this](const std::string&) { SetRedesignLabel(); });
    languageSubscribed_ = true;
    SetRedesignLabel();
}

// Deactivation ends the routines; the flags follow, so the next show or refresh starts them again.
void QuestView::OnDisable() {
    isScaleUpAnimating_ = false;
    if (doesBubbleBounce_) StopAnimations();
}

void QuestView::OnDestroy() {
    // The language and click listeners capture this object, so both have to be gone before it is.
    if (languageSubscribed_ && localizationProxy)
        localizationProxy->RemoveOnLanguageChangedListener(languageToken_);
    languageSubscribed_ = false;
    if (mainButton) mainButton->onClick.Remove(clickToken_);
}

void QuestView::Initialize(std::int32_t map, std::int32_t id, engine::Vector2 position, const std::string&,
                           std::int32_t price, Clicked onClicked) {
    onClicked_ = std::move(onClicked);
    map_ = map;
    id_ = id;
    if (mainButton) {
        // Initialize may run again on the same marker; dropping the previous listener first keeps
        // one tap from being reported twice.
        mainButton->onClick.Remove(clickToken_);
        clickToken_ = mainButton->onClick.Add([this] { OnMainButton(); });
    }
    ResetLight();

    float w = 0;
    if (cloudLayoutElement) {
        w = cloudLayoutElement->preferredWidth();
        // A preferred width of zero or less is no use for the edge check, so the rect's current
        // width stands in for it.
        if (w <= 0)
            if (auto* rect = engine::RectTransform::From(cloudLayoutElement->transform())) w = rect->size().x;
    }
    const auto screenWidth = static_cast<float>(engine::Screen::width());
    // On a 1000 pixel wide screen with a bubble 200 wide and a margin of 50, x = 900 puts the
    // right edge at 1000, 50 past the limit of 950, so the marker moves to 850. At x = 80 the left
    // edge is at -20, 70 short of the margin, and the marker moves to 150.
    const float rightOverflow = std::max(0.0f, position.x + w / 2 - (screenWidth - offsetFromEdgeOfScreen));
    const float leftOverflow = std::max(0.0f, offsetFromEdgeOfScreen - (position.x - w / 2));
    if (mainRectTransform_)
        mainRectTransform_->setPosition({position.x - rightOverflow + leftOverflow, position.y, 0});

    if (isRedesign)
        SetRedesignLabel();
    else if (currencyAmountLabel)
        currencyAmountLabel->setText(std::to_string(price));
    // The body's height at rest, which SetPosition restores to undo the offset a bounce has left.
    if (bodyRectTransform) yPosStart_ = bodyRectTransform->localPosition().y;
}

void QuestView::SetPosition(engine::Vector3 position) {
    if (mainRectTransform_) mainRectTransform_->setPosition(position);
    // ScaleUp moves the marker to this height when it starts. Initialize does not set it, so call
    // SetPosition before the first animated Show; until then it is 0.
    currentYPosition_ = position.y;
    if (bodyRectTransform) {
        auto local = bodyRectTransform->localPosition();
        local.y = yPosStart_;
        bodyRectTransform->setLocalPosition(local);
    }
}

void QuestView::RefreshState(bool completed) {
    // A call on an inactive marker is dropped, not remembered, so it has to be repeated once the
    // marker is shown.
    if (!checkmark || !gameObject()->activeInHierarchy()) return;
    if (!completed) {
        checkmark->setAlpha(0);
        StopAnimations();
        return;
    }
    // A second pair of routines would write the same positions as the first, and the handles
    // needed to stop the first pair would be overwritten.
    if (doesBubbleBounce_) return;
    checkmark->setAlpha(1);
    bounceAnimation_ = StartRoutine(QuestBubbleBounce());
    bounceEverStarted_ = true;
    if (buttonLightVFX) buttonLightVFX->gameObject()->SetActive(true);
    buttonLightVFXAnimation_ = StartRoutine(LightVFXButtonAnimation());
    doesBubbleBounce_ = true;
}

void QuestView::Show(bool showScaleAnimation) {
    gameObject()->SetActive(true);
    // The object can be active itself and still sit under an inactive parent; then no routine is
    // started. A Show during a running scale-up lets it go on instead of restarting it.
    if (showScaleAnimation && !isScaleUpAnimating_ && gameObject()->activeInHierarchy())
        scaleAnimation_ = StartRoutine(ScaleUp());
}

void QuestView::Hide() {
    gameObject()->SetActive(true);
    StopAnimations();
    gameObject()->SetActive(false);
    isScaleUpAnimating_ = false;
}

void QuestView::AnimatedHide() {
    StopAnimations();
    if (!gameObject()->activeInHierarchy()) {
        // Nothing to animate on a hidden bubble: it just stays hidden.
        gameObject()->SetActive(false);
        isScaleUpAnimating_ = false;
        return;
    }
    // ScaleUp and HideAnimation share this handle and both write the scale, so the running one is
    // stopped first. That cuts ScaleUp off before it clears its own flag; left set, the flag would
    // make the next animated Show appear without its animation.
    StopRoutine(scaleAnimation_);
    isScaleUpAnimating_ = false;
    scaleAnimation_ = StartRoutine(HideAnimation());
}

// Runs before either switch begins, so that a half-played minimize and a new maximize do not work
// against each other.
void QuestView::StopStateAnimations() {
    if (minimizeAnimation_) minimizeAnimation_->Stop();
    if (maximizeAnimation_) maximizeAnimation_->Stop();
    minimizeAnimation_.reset();
    maximizeAnimation_.reset();
}

void QuestView::Maximize() {
    if (isMaximized_) return;
    isMaximized_ = true;
    StopStateAnimations();
    // Without a proxy no animation event would come to swap the two panels, so they are swapped
    // directly.
    if (animationProxy)
        maximizeAnimation_ = animationProxy->Play(maximizeAnimationData);
    else
        SetMaximizedState();
}

void QuestView::Minimize() {
    // The flag starts out false, so a Minimize before the first Maximize does nothing and leaves
    // the panels as the editor set them.
    if (!isMaximized_) return;
    isMaximized_ = false;
    StopStateAnimations();
    if (animationProxy)
        minimizeAnimation_ = animationProxy->Play(minimizeAnimationData);
    else
        SetMinimizedState();
}

void QuestView::SetMinimizedState() {
    if (minimizedState) minimizedState->SetActive(true);
    if (maximizedState) maximizedState->SetActive(false);
}

void QuestView::SetMaximizedState() {
    if (minimizedState) minimizedState->SetActive(false);
    if (maximizedState) maximizedState->SetActive(true);
}

void QuestView::AllowClickOn() {
    if (mainButton) mainButton->setInteractable(true);
}

void QuestView::DontAllowClickOn() {
    if (mainButton) mainButton->setInteractable(false);
}

bool QuestView::IsClickable() const {
    return mainButton && mainButton->interactable();
}

void QuestView::OnMainButton() {
    if (onClicked_) onClicked_(map_, id_);
}

void QuestView::SetRedesignLabel() {
    if (!currencyAmountLabel) return;
    std::string text;
    // A missing proxy, a failed lookup and an empty translation all end in the built-in word, so
    // the bubble does not go blank.
    if (!localizationProxy || !localizationProxy->TryGetTranslation(CHANGE_LOCALIZATION_LABEL, text) ||
        text.empty())
        text = kChangeFallback;
    currencyAmountLabel->setText(text);
}

void QuestView::ResetLight() {
    if (buttonLightVFX) buttonLightVFX->setLocalPosition(At(BUTTON_START_POSITION_LIGHTVFX));
}

void QuestView::StopAnimations() {
    // Until the first bounce the handles refer to no routine and there is nothing to stop.
    if (!bounceEverStarted_) return;
    StopRoutine(bounceAnimation_);
    StopRoutine(buttonLightVFXAnimation_);
    doesBubbleBounce_ = false;
    if (buttonLightVFX) buttonLightVFX->gameObject()->SetActive(false);
    ResetLight();
}

engine::Routine QuestView::ScaleUp() {
    if (mainRectTransform_) {
        auto p = mainRectTransform_->position();
        p.y = currentYPosition_;
        p.z = 0;
        mainRectTransform_->setPosition(p);
    }
    // Starts at a tenth of full size. With the default 0.25 s and 0.02 s frames the scale runs
    // 0.18, 0.26 and on to 0.98; the twelfth step passes 1 and the exact full size is set below.
    float scale = 0.1f;
    isScaleUpAnimating_ = true;
    while (true) {
        scale += Step(questScaleAnimationTime);
        if (scale >= 1) break;
        transform()->setLocalScale({scale, scale, scale});
        co_await engine::Wait::NextFrame();
    }
    transform()->setLocalScale({1, 1, 1});
    co_await engine::Wait::NextFrame();
    isScaleUpAnimating_ = false;
}

engine::Routine QuestView::HideAnimation() {
    float scale = 1;
    while (true) {
        scale -= Step(questScaleAnimationTime);
        if (scale <= 0.1f) break;
        transform()->setLocalScale({scale, scale, scale});
        co_await engine::Wait::NextFrame();
    }
    transform()->setLocalScale({0.1f, 0.1f, 0.1f});
    co_await engine::Wait::NextFrame();
    // Has to be the last act, because deactivation ends the object's routines, this one included.
    gameObject()->SetActive(false);
}

engine::Routine QuestView::QuestBubbleBounce() {
    co_await engine::Wait::Seconds(bounceStartDelay);
    if (!bodyRectTransform) co_return;
    // Read once, after the start delay. From then on the bounce writes the height itself, so a
    // change made from outside lasts only until the next step.
    const float b = bodyRectTransform->localPosition().y;
    // With the default range of 24 and a body at 10, the swing runs between -2 and 22. The first
    // leg, from 10 to -2, covers half the distance of the later ones in the same time.
    const float down = b - yMovementRangeQuest / 2;
    const float up = b + yMovementRangeQuest / 2;
    float start = b;
    float target = down;
    while (true) {
        float t = 0;
        while (true) {
            t += Step(questbounceAnimationTime);
            auto local = bodyRectTransform->localPosition();
            // The clamp makes the last step land exactly on the target when a long frame carries t
            // past 1.
            local.y = start + (target - start) * std::clamp(t, 0.0f, 1.0f);
            local.z = 0;
            bodyRectTransform->setLocalPosition(local);
            if (t >= 1) break;
            co_await engine::Wait::NextFrame();
        }
        // Lets a frame pass at the end of a leg even when the leg was finished in a single step.
        co_await engine::Wait::NextFrame();
        start = target;
        // The bubble rests at the bottom only; at the top it turns straight back.
        if (target == down) {
            co_await engine::Wait::Seconds(questBounceDelayTime);
            target = up;
        } else {
            target = down;
        }
    }
}

engine::Routine QuestView::LightVFXButtonAnimation() {
    co_await engine::Wait::Seconds(1);
    if (!buttonLightVFX) co_return;
    const auto from = At(BUTTON_START_POSITION_LIGHTVFX);
    const auto to = At(BUTTON_FINISH_POSITION_LIGHTVFX);
    while (true) {
        float progress = 0;
        while (true) {
            progress += Step(buttonLightVFXAnimationTime);
            const float k = std::clamp(progress, 0.0f, 1.0f);
            // Halfway through, k = 0.5 puts the light at x = -240 + 500 * 0.5 = 10.
            buttonLightVFX->setLocalPosition(from + (to - from) * k);
            if (progress >= 1) break;
            co_await engine::Wait::NextFrame();
        }
        co_await engine::Wait::NextFrame();
        // The light goes back before the pause, so it waits at its starting side and not where the
        // sweep ended.
        buttonLightVFX->setLocalPosition(from);
        float pause = 0;
        // The pause is counted in steps: the default 2 s at 0.02 s frames takes about 100 of them.
        // Since the delay is read anew each frame, a changed value takes effect in the middle of a
        // pause.
        while (pause < 1) {
            co_await engine::Wait::NextFrame();
            pause += Step(buttonLightVFXDelay);
        }
    }
}

}  // namespace tolvanne
