/*
 * Fills one order card from its order and reports collects, item taps and completion changes
 * through stored callbacks. Initialize draws the order, and UpdateState repeats that drawing, sets
 * the checkmarks and sale badges and passes readiness to SetCompleted. SetCompleted compares it
 * with the state of earlier updates, so that the ready sound and animations start on a change and
 * not on every refresh. A collect sets a flag that blocks further collects and updates, and the
 * hide animation clears it at its end, before the owner is told that the card is gone.
 */
#include "shell/orders/TaskView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "board/model/CharacterData.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayControllerProxy.h"
#include "engine/core/Time.h"
#include "engine/diag/Debug.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Sprites.h"
#include "engine/ui/LayoutRebuilder.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/remoteconfig/devtools/DevToolsConfig.h"
#include "framework/utilities/formatting/CurrencyFormatter.h"
#include "shop/FlashSaleProxy.h"

namespace tolvanne {

namespace {

constexpr const char* kTag = "[TaskView] ";

// An unset reference is skipped, so a card may lack optional parts. References to game objects use
// the overload below, which switches the object directly.
template <class T>
void SetShown(const engine::Ref<T>& ref, bool shown) {
    if (T* t = ref.get()) t->gameObject()->SetActive(shown);
}

void SetShown(const engine::Ref<engine::GameObject>& ref, bool shown) {
    if (engine::GameObject* go = ref.get()) go->SetActive(shown);
}

// Reads the object's own flag, so a badge or checkmark in a hidden row still counts as shown; an
// unset reference does not.
template <class T>
bool IsShown(const engine::Ref<T>& ref) {
    if (T* t = ref.get()) return t->gameObject()->activeSelf();
    return false;
}

void SetUniformScale(engine::Transform* t, float s) {
    if (t) t->setLocalScale({s, s, s});
}

// The share of a duration that this frame covers: 0.02 seconds of a 0.5 second animation gives
// 0.04. A duration of zero or less gives 1, which finishes the animation in one step and avoids a
// division by zero.
float Step(float duration) {
    return duration > 0 ? engine::Time::deltaTime() / duration : 1.f;
}

}  // namespace

void TaskView::ApplyTuning(const TaskViewTuning& tuning) {
    // Cleared first so that a second call replaces the portraits. Their order matters, because
    // Initialize picks one by the character's index.
    characterSprites.clear();
    for (const std::string& name : tuning.characterSprites)
        characterSprites.push_back(engine::Sprites::Get(name));
    // An empty name gives a null clip, which PlayEffect skips, so a sound can be left out of the
    // tuning.
    const auto clip = [](const std::string& name) {
        return name.empty() ? engine::AudioClipPtr{} : engine::AudioClip::Load(name);
    };
    onTaskReadyToComplete_Male = clip(tuning.onTaskReadyToComplete_Male);
    onTaskReadyToComplete_Female = clip(tuning.onTaskReadyToComplete_Female);
    onTaskCompletedMan = clip(tuning.onTaskCompletedMan);
    onTaskCompletedFemale = clip(tuning.onTaskCompletedFemale);
    rayAppearingAnimationCurve = RewardParticlesTuning::Curve(tuning.rayAppearingAnimationCurve);
    bounceAnimationCurve = RewardParticlesTuning::Curve(tuning.bounceAnimationCurve);
    taskItemsBounceAnimationCurve = RewardParticlesTuning::Curve(tuning.taskItemsBounceAnimationCurve);
    rayAppearingTimeInSeconds = tuning.rayAppearingTimeInSeconds;
    rayRotationSpeed = tuning.rayRotationSpeed;
    rayGlowSpeed = tuning.rayGlowSpeed;
    rayGlowIntensityMin = tuning.rayGlowIntensityMin;
    rayGlowIntensityMax = tuning.rayGlowIntensityMax;
    lightVFXDelay = tuning.lightVFXDelay;
    lightVFXAnimationTime = tuning.lightVFXAnimationTime;
    characterCompleteScale = tuning.characterCompleteScale;
    raysAnchoredPosition = tuning.raysAnchoredPosition;
}

void TaskView::Awake() {
    if (rays) raysRect_ = engine::RectTransform::From(rays->transform());
    // Remembered because HideAnimation drags the pivot to the corner and Initialize has to restore
    // it.
    if (mainRect) mainPivot_ = mainRect->pivot();
    if (collect) collectListener_ = collect->onClick.Add([this] { OnCollectClicked(); });
    if (collectButtonWrapper) {
        const engine::Vector2 size = collectButtonWrapper->sizeDelta();
        // The light crosses the button diagonally, starting and ending one full button size off
        // its centre position. A wrapper of 200 by 80 gives a sweep from (-200, 80) to (200, -80).
        lightSweepStartPosition = {-size.x, size.y};
        lightSweepFinishPosition = {size.x, -size.y};
    }
    if (lightVFX) lightVFX->setAnchoredPosition(lightSweepStartPosition);
    // Kept in a member so that OnDestroy removes the debug listener just when one was added here.
    skipEnabled_ = devConfig && devConfig->GetSkipTaskEnable();
    if (debugButton) {
        SetShown(debugButton, skipEnabled_);
        if (skipEnabled_) debugListener_ = debugButton->onClick.Add([this] { FinishTaskWithoutItems(); });
    }
}

// The listeners capture this card, so they must be gone before it is; otherwise a later click
// would call into a destroyed object.
void TaskView::OnDestroy() {
    if (collect) collect->onClick.Remove(collectListener_);
    if (skipEnabled_ && debugButton) debugButton->onClick.Remove(debugListener_);
}

// Serves both a new binding and every refresh from UpdateState. The next-map step must stay after
// the item and prize steps, because it hides things that those steps show.
void TaskView::Initialize(const Task& task, const CharacterData& characterData, bool isTaskFromNextMap,
                          const std::vector<Vector2i>& flashSaleItems, ClickCallback onCollectClicked,
                          CompletionStateCallback onCompletionStateChanged,
                          ItemInfoCallback onItemInfoClicked) {
    // 1. Portrait, scale, next-map flag.
    isCurrentCharacterFemale_ = characterData.isFemale;
    characterIndex_ = characterData.index;
    if (character) {
        // A negative index turns into a huge number here, so the check below also tests the signed
        // value.
        const auto index = static_cast<std::size_t>(characterData.index);
        if (characterData.index >= 0 && index < characterSprites.size()) {
            character->setSprite(characterSprites[index]);
        } else {
            engine::Debug::LogWarning(
                std::string(kTag) + "No portrait for character " + std::to_string(characterData.index), this);
            // Without a sprite name either, the card keeps the portrait it had.
            if (!characterData.characterSprite.empty())
                character->setSprite(engine::Sprites::Get(characterData.characterSprite));
        }
    }
    SetUniformScale(transform(), 1);
    // A hidden card leaves its pivot at the corner; a rebound card starts from its own again.
    if (mainRect) mainRect->setPivot(mainPivot_);
    isTaskFromNextMap_ = isTaskFromNextMap;
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);

    // 2. Wanted items.
    requiredItems_ = task.taskData.requiredItems;
    // Copies of the order's lists, so that item taps, position queries and the developer skip work
    // later without the order at hand.
    requiredItemsFound_ = task.taskData.requiredItemsFoundOnBoard;
    const bool saleOn = flashSaleProxy && flashSaleProxy->IsFeatureActivated();
    std::size_t shownSlots = 0;
    for (std::size_t j = 0; j < requiredItems_.size(); ++j) {
        if (j >= items.size()) {
            engine::Debug::LogWarning(std::string(kTag) + "Order " + std::to_string(task.ID) + " wants " +
                                          std::to_string(requiredItems_.size()) + " items; the card has " +
                                          std::to_string(items.size()) + " slots",
                                      this);
            // An order of four items on a card with three slots shows the first three and stops
            // here with a warning.
            break;
        }
        const Vector2i item = requiredItems_[j];
        // Switched off before the sale test, as a reused slot may still show the badge of an
        // earlier item.
        if (j < saleBadges.size()) SetShown(saleBadges[j], false);
        if (j < itemIcons.size() && itemIcons[j]) {
            if (settings) itemIcons[j]->setSprite(engine::Sprites::Get(settings->GetItemSprite(item)));
            SetShown(itemIcons[j], true);
        }
        SetShown(items[j], true);
        if (saleOn && j < saleBadges.size() && FlashSaleOffers(flashSaleItems, item))
            SetShown(saleBadges[j], true);
        shownSlots = j + 1;
    }
    // Slots left over from a longer order are hidden: with two wanted items and three slots, the
    // one at index 2 goes.
    for (std::size_t j = shownSlots; j < items.size(); ++j) SetShown(items[j], false);

    // 3. Reward item.
    if (task.taskData.HasRewardItem()) {
        SetShown(rewardItemWrapper, true);
        if (rewardItem && settings)
            rewardItem->setSprite(engine::Sprites::Get(settings->GetItemSprite(task.taskData.rewardItem)));
    } else {
        SetShown(rewardItemWrapper, false);
    }

    // 4. Prize.
    prizeText_.clear();
    prizeText_ += plus;
    prizeText_ += CurrencyFormatter::Format(task.taskData.rewardAmount);
    if (prizeAmountLabel) prizeAmountLabel->setText(prizeText_);

    // 5. Order and callbacks.
    id_ = task.ID;
    globalTaskIndex_ = task.globalTaskIndex;
    // Replaced even by an empty callback, which is why UpdateState passes the stored one back in.
    // The next two are kept when null is passed.
    onItemInfoClicked_ = std::move(onItemInfoClicked);
    if (onCollectClicked) onClick_ = std::move(onCollectClicked);
    if (onCompletionStateChanged) onCompletionStateChanged_ = std::move(onCompletionStateChanged);
    // A starting value only: the next-map step below switches it off again, and SetCompleted ties
    // it to readiness.
    if (collect) collect->setInteractable(true);

    // 6. The next map's greyed look.
    if (isTaskFromNextMap_) {
        for (const auto& icon : itemIcons) SetShown(icon, false);
        for (const auto& slot : items) SetShown(slot, false);
        SetShown(prizeAmountLabel, false);
        SetShown(collectButtonWrapper, false);
        if (collect) collect->setInteractable(false);
        SetShown(raysFadeGroup, false);
        SetShown(coinIcon, false);
        if (character) character->setGreyscale(true);
        if (taskItemsBG) taskItemsBG->setGreyscale(true);
        SetShown(nextMapLabel, true);
    } else {
        // A pooled card may have shown the next map's look before.
        SetShown(prizeAmountLabel, true);
        // The collect button and the rays are not brought back here, since showing them is up to
        // SetCompleted.
        SetShown(coinIcon, true);
        SetShown(nextMapLabel, false);
        if (character) character->setGreyscale(false);
        if (taskItemsBG) taskItemsBG->setGreyscale(false);
    }

    // 7.
    if (character) SetUniformScale(character->transform(), 1);
    // Raised last, when the card is completely filled; a refresh through UpdateState raises it as
    // well.
    OnTaskInitialized.Invoke();
}

// The order of calls matters. Initialize resets the portrait's scale and the slots, the checkmarks
// come next because the sale badges depend on them, and SetCompleted comes last to put the ready
// look on top.
void TaskView::UpdateState(const Task& task, const CharacterData& characterData, bool currentlyOnBoard,
                           const std::vector<Vector2i>& flashSaleItems) {
    // Initialize would set the card back to full size and restore its pivot in the middle of the
    // shrink.
    if (isCompletionAnimationPlaying_) return;
    Initialize(task, characterData, isTaskFromNextMap_, flashSaleItems, nullptr, nullptr, onItemInfoClicked_);
    const std::vector<bool>& found = task.taskData.requiredItemsFoundOnBoard;
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (i < completedStateBackground.size() && completedStateBackground[i]) {
            engine::Color c = completedStateBackground[i]->color();
            // Only the alpha changes, so the background keeps its tint and its object stays
            // active.
            c.a = found[i] ? 1.f : 0.f;
            completedStateBackground[i]->setColor(c);
        }
        if (i < checkmarkIcons.size()) SetShown(checkmarkIcons[i], found[i]);
    }
    const bool ready = task.IsReadyToComplete();
    UpdateSaleBadge(flashSaleItems);
    SetCompleted(ready, task, currentlyOnBoard);
}

void TaskView::UpdateSaleBadge(const std::vector<Vector2i>& flashSaleItems) {
    const bool saleOn = flashSaleProxy && flashSaleProxy->IsFeatureActivated();
    for (std::size_t i = 0; i < saleBadges.size(); ++i) {
        SetShown(saleBadges[i], false);
        // An item already found needs no offer, so its badge stays off even if the sale has it.
        if (i < checkmarkIcons.size() && IsShown(checkmarkIcons[i])) continue;
        if (i >= requiredItems_.size()) break;
        if (saleOn && FlashSaleOffers(flashSaleItems, requiredItems_[i])) SetShown(saleBadges[i], true);
    }
}

// When an order becomes ready on a visible card, the first call plays the jump and sound, starts
// the animations and reports (true, false) to the callback. The next call with the order still
// ready just refreshes the look and reports (true, true).
void TaskView::SetCompleted(bool isCompleted, const Task& /*task*/, bool currentlyOnBoard) {
    // A next-map card has no ready look and reports no state changes.
    if (isTaskFromNextMap_) return;
    // Has to run before isCompleted_ is overwritten below, or the change from not ready to ready
    // could not be seen.
    if (isCompleted && !isCompleted_ && currentlyOnBoard) CharacterOnReadyToCollect();
    // A card in a hidden row starts its animations on its first update while shown.
    if (isCompleted && !wasCompletedOnPreviousTasksUpdate_ && !isCompletionAnimationPlaying_ &&
        gameObject()->activeInHierarchy()) {
        // Starting overwrites the stored handles, so routines still running must be stopped first
        // or they could no longer be reached.
        StopCompletedStateAnimations();
        StartCompletedStateAnimations();
        // Set just when the animations really started, which lets a hidden card try again on a
        // later update. Hide clears it for the next order.
        wasCompletedOnPreviousTasksUpdate_ = true;
    }
    const bool wasCompleted = isCompleted_;
    isCompleted_ = isCompleted;
    SetShown(collectButtonWrapper, isCompleted);
    // Initialize puts the portrait back to 1 on each refresh, so an order that is no longer ready
    // loses this scale by itself.
    if (isCompleted && character) SetUniformScale(character->transform(), characterCompleteScale);
    if (collect) collect->setInteractable(isCompleted);
    SetShown(raysFadeGroup, isCompleted);
    if (onCompletionStateChanged_) onCompletionStateChanged_(this, isCompleted, wasCompleted);
}

void TaskView::OnCollectClicked() {
    // One collect per binding: the developer skip and the button must not pay twice.
    if (isCompletionAnimationPlaying_) return;
    CharacterOnCompletedCollect();
    if (collect) collect->setInteractable(false);
    // Set before the callback runs, so if the owner refreshes its cards from there, this one is
    // left alone.
    isCompletionAnimationPlaying_ = true;
    if (onClick_) onClick_(this);
}

void TaskView::OpenTreePopup(std::int32_t itemIndex) {
    // The index comes from outside, so it is checked against the wanted items; a slot without an
    // item opens nothing.
    if (itemIndex < 0 || static_cast<std::size_t>(itemIndex) >= requiredItems_.size()) return;
    if (onItemInfoClicked_) onItemInfoClicked_(requiredItems_[static_cast<std::size_t>(itemIndex)]);
}

// Gives the first slot that matches, so an order wanting the same item twice gets the same
// transform for both. GetRequiredItemsPositions gives one entry per slot instead.
engine::Transform* TaskView::GetRequiredItemsPosition(std::int32_t tree, std::int32_t level) const {
    const Vector2i wanted(tree, level);
    for (std::size_t j = 0; j < requiredItems_.size() && j < items.size(); ++j)
        if (requiredItems_[j] == wanted && items[j]) return items[j]->transform();
    return nullptr;
}

// A missing slot adds a null entry, which keeps positions lined up with the wanted items. The list
// is shorter than the order when the card has fewer slots.
std::vector<engine::Transform*> TaskView::GetRequiredItemsPositions() const {
    std::vector<engine::Transform*> out;
    for (std::size_t j = 0; j < requiredItems_.size() && j < items.size(); ++j)
        out.push_back(items[j] ? items[j]->transform() : nullptr);
    return out;
}

engine::Transform* TaskView::CoinPosition() const {
    return coinIcon ? coinIcon->transform() : nullptr;
}

void TaskView::Hide(float delay, std::function<void()> onHidden) {
    // Lets the ready animations start again when the card is bound to another order.
    wasCompletedOnPreviousTasksUpdate_ = false;
    if (!gameObject()->activeInHierarchy()) {
        // Nothing can animate: the card is gone at once.
        SetUniformScale(transform(), 0);
        StopCompletedStateAnimations();
        if (onHidden) onHidden();
        return;
    }
    StartRoutine(HideAnimation(delay, std::move(onHidden)));
}

engine::Routine TaskView::HideAnimation(float delay, std::function<void()> onHidden) {
    // Blocks updates and collects from the start of the delay, also for a card that is hidden
    // without a collect.
    isCompletionAnimationPlaying_ = true;
    for (float d = delay; d > 0; co_await engine::Wait::NextFrame()) d -= engine::Time::deltaTime();
    engine::RectTransform* layout = nullptr;
    if (engine::Transform* parent = transform()->parent()) layout = engine::RectTransform::From(parent);
    const engine::Vector2 startPivot = mainRect ? mainRect->pivot() : engine::Vector2{0.5f, 0.5f};
    for (float p = 0; p < 1; co_await engine::Wait::NextFrame()) {
        p = std::min(1.f, p + Step(kHideTime));
        SetUniformScale(transform(), 1 - p);
        // The pivot slides to (0, 0) in step with the scale. From a pivot of (0.5, 0.5), half way
        // through the card has scale 0.5 and pivot (0.25, 0.25).
        if (mainRect) mainRect->setPivot(startPivot + (engine::Vector2{0, 0} - startPivot) * p);
        // The parent's layout is recomputed in every frame so that it follows the card's changing
        // scale and pivot.
        if (layout) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(layout);
        // Leaves before the loop's wait, so the cleanup happens in the same frame as the last
        // step.
        if (p >= 1) break;
    }
    SetUniformScale(transform(), 0);
    // Cleared before onHidden, so a card that is bound again from the callback accepts updates.
    isCompletionAnimationPlaying_ = false;
    StopCompletedStateAnimations();
    // Last: the row may return the card to its pool from here.
    if (onHidden) onHidden();
}

void TaskView::PlayBounceAnimation() {
    if (gameObject()->activeInHierarchy()) StartRoutine(TaskItemsCanvasBounce());
}

engine::Routine TaskView::TaskItemsCanvasBounce() {
    for (float p = 0; p < 1; co_await engine::Wait::NextFrame()) {
        p += Step(kItemsBounceTime);
        // A curve value of 0 gives scale 1 and a value of 1 gives the full multiplier: with a
        // multiplier of 1.1, a curve value of 0.5 gives 1.05. Clamping keeps the scale between
        // those two ends.
        if (taskItemsCanvas)
            SetUniformScale(taskItemsCanvas.get(),
                            1 + (BOUNCE_SCALE_MULTIPLIER - 1) *
                                    engine::Mathf::Clamp01(taskItemsBounceAnimationCurve.Evaluate(p)));
    }
    // The last step may land anywhere on the curve, so the resting scale is set explicitly.
    if (taskItemsCanvas) SetUniformScale(taskItemsCanvas.get(), 1);
}

// Sets the rays' scale in one go, without the growth that RaysAppear plays, and leaves the rest of
// the ready state alone.
void TaskView::SetCompletedInstant(bool completed) {
    if (rays) SetUniformScale(rays->transform(), completed ? 1.f : 0.f);
}

void TaskView::FinishTaskWithoutItems() {
    // The check for a running skip matters during its wait, when a second press would spawn the
    // items again.
    if (!gameObject()->activeInHierarchy() || isCompletionAnimationPlaying_ || skipRoutine_.running()) return;
    skipRoutine_ = StartRoutine(CollectTask());
}

engine::Routine TaskView::CollectTask() {
    // The collect takes one of each wanted item from the board: one already there needs no copy.
    const std::vector<Vector2i> wanted = requiredItems_;
    // Both lists are local copies, so the loop is not disturbed if spawning an item leads to a
    // refresh of this card.
    const std::vector<bool> found = requiredItemsFound_;
    // Flags of {true, false} for two wanted items spawn just the second one. A missing flag counts
    // as not found.
    for (std::size_t j = 0; j < wanted.size(); ++j)
        if (gameplayControllerProxy && !(j < found.size() && found[j]))
            gameplayControllerProxy->SpawnItem(wanted[j]);
    for (float w = kSkipWait; w > 0; co_await engine::Wait::NextFrame()) w -= engine::Time::deltaTime();
    // Uses the button's own handler, so the skip plays the same reaction and calls the same
    // callback as a click. If the player collected during the wait, the guard there makes this
    // call do nothing.
    OnCollectClicked();
}

void TaskView::StartCompletedStateAnimations() {
    if (!gameObject()->activeInHierarchy()) return;
    // StopCompletedStateAnimations leaves the pulse running, so it is stopped here to avoid two
    // pulses scaling the same button.
    if (pulseRoutine_.running()) StopRoutine(pulseRoutine_);
    pulseRoutine_ = StartRoutine(ButtonPulse());
    lightSweepRoutine_ = StartRoutine(LightSweep());
    // No handle is kept, because this routine ends by itself once the rays have appeared.
    StartRoutine(RaysAppear());
    rayRotationRoutine_ = StartRoutine(RayRotation());
}

void TaskView::StopCompletedStateAnimations() {
    if (lightSweepRoutine_.running()) StopRoutine(lightSweepRoutine_);
    if (rayRotationRoutine_.running()) StopRoutine(rayRotationRoutine_);
    // Empty handles make ReadyAnimationsRunning report that nothing runs.
    lightSweepRoutine_ = {};
    rayRotationRoutine_ = {};
}

void TaskView::CharacterOnReadyToCollect() {
    PlayOnPortrait(characterJumpReadyAnimation);
    PlayEffect(isCurrentCharacterFemale_ ? onTaskReadyToComplete_Female : onTaskReadyToComplete_Male);
}

void TaskView::CharacterOnCompletedCollect() {
    PlayOnPortrait(characterJumpCompletedAnimation);
    PlayEffect(isCurrentCharacterFemale_ ? onTaskCompletedFemale : onTaskCompletedMan);
}

// Counts badges by their own active flag, so the result does not depend on the row being visible.
std::int32_t TaskView::SaleBadgesShown() const {
    std::int32_t n = 0;
    for (const auto& badge : saleBadges)
        if (badge && badge->activeSelf()) ++n;
    return n;
}

bool TaskView::ReadyAnimationsRunning() const {
    // The button pulse and the appearing of the rays are not considered here.
    return lightSweepRoutine_.running() || rayRotationRoutine_.running();
}

engine::Routine TaskView::ButtonPulse() {
    for (float progress = 0;; co_await engine::Wait::NextFrame()) {
        progress += Step(BOUNCE_ANIMATION_TIME_IN_SECONDS);
        // The pulse starts over from exactly 0 and drops the excess: 0.98 plus a step of 0.05
        // gives 0, not 0.03. The loop has no end of its own and runs until it is stopped.
        if (progress >= 1) progress = 0;
        if (collectButtonWrapper)
            SetUniformScale(collectButtonWrapper.get(),
                            1 + (BOUNCE_SCALE_MULTIPLIER - 1) *
                                    engine::Mathf::Clamp01(bounceAnimationCurve.Evaluate(progress)));
    }
}

engine::Routine TaskView::LightSweep() {
    if (lightVFX) lightVFX->setAnchoredPosition(lightSweepStartPosition);
    // A fixed wait of one second before the first sweep; later sweeps are spaced by lightVFXDelay.
    for (float w = 1; w > 0; co_await engine::Wait::NextFrame()) w -= engine::Time::deltaTime();
    for (;;) {
        for (float p = 0;; co_await engine::Wait::NextFrame()) {
            // Capped at 1 so that the sweep lands exactly on its finish. With a sweep time of 1
            // second and frames of 0.3, progress goes 0.3, 0.6, 0.9, 1.
            p = std::min(1.f, p + Step(lightVFXAnimationTime));
            if (lightVFX)
                lightVFX->setAnchoredPosition(lightSweepStartPosition +
                                              (lightSweepFinishPosition - lightSweepStartPosition) * p);
            if (p >= 1) break;
        }
        // The light rests at the finish position for the delay and jumps back to the start just
        // before the next sweep.
        for (float w = lightVFXDelay; w > 0; co_await engine::Wait::NextFrame())
            w -= engine::Time::deltaTime();
        if (lightVFX) lightVFX->setAnchoredPosition(lightSweepStartPosition);
    }
}

engine::Routine TaskView::RaysAppear() {
    for (float p = 0;; co_await engine::Wait::NextFrame()) {
        p = std::min(1.f, p + Step(rayAppearingTimeInSeconds));
        // One curve value drives both scale and alpha, so the rays grow and fade in together. The
        // capped progress makes the last evaluation fall exactly at 1.
        const float v = engine::Mathf::Clamp01(rayAppearingAnimationCurve.Evaluate(p));
        if (rays) SetUniformScale(rays->transform(), v);
        if (raysFadeGroup) raysFadeGroup->setAlpha(v);
        if (p >= 1) break;
    }
}

engine::Routine TaskView::RayRotation() {
    // The floor keeps the division in the sine below away from zero and negative speeds.
    const float glowSpeed = std::max(rayGlowSpeed, 0.01f);
    // Both ends of the glow share the rays' colour and differ in alpha alone.
    engine::Color low = rays ? rays->color() : engine::Color{1, 1, 1, 1};
    engine::Color high = low;
    low.a = rayGlowIntensityMin;
    high.a = rayGlowIntensityMax;
    for (;; co_await engine::Wait::NextFrame()) {
        // Continue still passes through the wait in the loop header, so missing rays cost one
        // check per frame and do not freeze the game.
        if (!rays) continue;
        engine::Transform* t = rays->transform();
        // Scaling by the frame time makes the turn per second independent of the frame rate.
        t->setLocalRotation(
            engine::Quaternion::AngleAxis(engine::Time::deltaTime() * rayRotationSpeed, {0, 0, 1}) *
            t->localRotation());
        // The negative half of the sine is clamped to 0, so the glow rests at its minimum for half
        // of each cycle. A rayGlowSpeed of 0.5 gives a cycle of about 3.14 seconds: some 1.57
        // seconds of glow, then as long at the minimum. A larger value therefore makes the glow
        // slower.
        rays->setColor(engine::Color::Lerp(
            low, high, engine::Mathf::Clamp01(std::sin(engine::Time::time() / glowSpeed))));
        // Set again in every frame, so the rays hold the tuned position even if something else
        // moves them.
        if (raysRect_) raysRect_->setAnchoredPosition3D(raysAnchoredPosition);
    }
}

// Tree and level must both match: an offer for another level of the same tree does not light the
// badge.
bool TaskView::FlashSaleOffers(const std::vector<Vector2i>& flashSaleItems, Vector2i item) const {
    return std::find(flashSaleItems.begin(), flashSaleItems.end(), item) != flashSaleItems.end();
}

void TaskView::PlayEffect(const engine::AudioClipPtr& clip) const {
    if (sfxProxy && clip) sfxProxy->PlaySoundEffect(clip);
}

void TaskView::PlayOnPortrait(const AnimationData& animation) const {
    // An animation without stages counts as not set up, and the portrait then stays still.
    if (animationProxy && !animation.stages.empty()) animationProxy->Play(animation);
}

}  // namespace tolvanne
