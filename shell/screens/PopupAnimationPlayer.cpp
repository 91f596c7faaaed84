/*
 * Runs one popup animation at a time over shared state. Open and Close both begin with Stop, then
 * record the AnimationData and the listener token, which either the end listener or the next Stop
 * clears. playing_ is a raw pointer, so the AnimationData must outlive the play.
 */
#include "shell/screens/PopupAnimationPlayer.h"

namespace tolvanne {

void PopupAnimationPlayer::Stop() {
    if (running_) running_->Stop();
    running_.reset();
    if (playing_ && ended_) playing_->onAnimationEnded.Remove(ended_);
    playing_ = nullptr;
    ended_ = {};
    closing_ = false;
}

void PopupAnimationPlayer::Open(engine::GameObject* popup, const AnimationProxy* animations,
                                AnimationData& open) {
    Stop();
    popup->SetActive(true);
    playing_ = &open;
    ended_ = open.onAnimationEnded.Add([this] {
        playing_->onAnimationEnded.Remove(ended_);
        playing_ = nullptr;
        ended_ = {};
        running_.reset();
    });
    if (animations) running_ = animations->Play(open);
}

void PopupAnimationPlayer::Close(engine::GameObject* popup, const AnimationProxy* animations,
                                 AnimationData& close) {
    Stop();
    if (!popup->activeSelf()) return;
    closing_ = true;
    playing_ = &close;
    // Held as a Ref, so the end can find the popup gone and skip the deactivation.
    engine::Ref<engine::GameObject> target(popup);
    const auto finish = [this, target] {
        if (playing_) playing_->onAnimationEnded.Remove(ended_);
        playing_ = nullptr;
        ended_ = {};
        running_.reset();
        closing_ = false;
        if (engine::GameObject* go = target.get()) go->SetActive(false);
    };
    ended_ = close.onAnimationEnded.Add(finish);
    if (animations) running_ = animations->Play(close);
    // If finish already ran inside Play, closing_ is false and it does not run again.
    if (!running_ && closing_) finish();  // nothing plays the close: the popup goes at once
}

}  // namespace tolvanne
