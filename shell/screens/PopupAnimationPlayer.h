#pragma once
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "framework/presentation/animation/AnimationData.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/animation/AnimationRoutine.h"

namespace tolvanne {

// The open and close of a shell popup: opening activates the object and plays the open
// animation; closing plays the close animation, whose end deactivates the object (at once when
// nothing plays it). Either cuts the other short, so the object never ends up hidden while the
// popup counts as open. The end listeners are added before the play, which copies them.
class PopupAnimationPlayer {
public:
    PopupAnimationPlayer() = default;
    PopupAnimationPlayer(const PopupAnimationPlayer&) = delete;
    PopupAnimationPlayer& operator=(const PopupAnimationPlayer&) = delete;
    ~PopupAnimationPlayer() { Stop(); }

    void Open(engine::GameObject* popup, const AnimationProxy* animations, AnimationData& open);
    void Close(engine::GameObject* popup, const AnimationProxy* animations, AnimationData& close);
    // Stops a running play without its end and drops the end listener.
    void Stop();
    // Between a Close and the object's deactivation.
    bool closing() const { return closing_; }

private:
    AnimationRoutinePtr running_;
    AnimationData* playing_ = nullptr;
    engine::ListenerToken ended_;
    bool closing_ = false;
};

}  // namespace tolvanne
