/*
 * Keeps the level label in step with experience events and runs the hint bubble as an on/off
 * toggle. Both experience events feed Refresh, while ChangeLevelLabel reads the level from the
 * proxy on demand. A second tap and the end of the bubble's animation both close the hint through
 * TurnHintOff, which also gives up the subscription to that end event.
 */
#include "board/economy/LevelView.h"

#include "board/economy/ExperienceProxy.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/presentation/animation/AnimationProxy.h"

namespace tolvanne {

void LevelView::Awake() {
    const auto refresh = [this](ExperienceState state) { Refresh(state); };
    if (const ExperienceProxy* experience = experienceProxy.get()) {
        dataLoaded_ = experience->AddOnExperienceDataLoadedListener(refresh);
        experienceAdded_ = experience->AddOnExperienceAddedListener(refresh);
    }
    if (engine::GameObject* bubble = xpHintBubble.get()) bubble->SetActive(false);
}

void LevelView::OnDestroy() {
    if (const ExperienceProxy* experience = experienceProxy.get()) {
        experience->RemoveOnExperienceDataLoadedListener(dataLoaded_);
        experience->RemoveOnExperienceAddedListener(experienceAdded_);
    }
    hintEnded_.Release();
}

void LevelView::Refresh(ExperienceState state) {
    // With missingExp at 40 and currentLevel at 7 the label stays untouched; at 0 it is written as
    // "7".
    if (state.missingExp > 0) return;
    if (engine::Text* label = levelLabel.get()) label->setText(std::to_string(state.currentLevel));
}

void LevelView::ChangeLevelLabel() {
    const ExperienceProxy* experience = experienceProxy.get();
    engine::Text* label = levelLabel.get();
    if (experience && label) label->setText(std::to_string(experience->GetLevel()));
}

void LevelView::ToggleHintBubble() {
    if (isHintOn_) {
        TurnHintOff();
        return;
    }
    // TurnHintOff hides the bubble without stopping its routine, so one left from an earlier
    // showing is stopped here before the next play.
    if (hintAnimation) hintAnimation->Stop();
    hintAnimation.reset();
    if (engine::GameObject* bubble = xpHintBubble.get()) bubble->SetActive(true);
    isHintOn_ = true;
    // Joined before playing: the play copies the record with the listeners it has.
    if (!hintEnded_)
        hintEnded_ = xpHintBubbleAnimation.onAnimationEnded.Subscribe(this, &LevelView::TurnHintOff);
    if (const AnimationProxy* animations = animationProxy.get())
        hintAnimation = animations->Play(xpHintBubbleAnimation);
}

void LevelView::TurnHintOff() {
    isHintOn_ = false;
    if (engine::GameObject* bubble = xpHintBubble.get()) bubble->SetActive(false);
    hintEnded_.Release();
}

}  // namespace tolvanne
