#pragma once

namespace engine {

// Frame phases, in the order one frame runs them:
//   Input        platform input is applied (hooks)
//   SceneLoad    pending scene loads and unloads advance or activate
//   Start        Start of every component due to start (all before any Update)
//   Update       Update, in component creation order
//   Routines     waiting routines resume (next frame, seconds, real time, conditions)
//   PostUpdate   work queued for after the routines (hooks: the services host's main-thread queue)
//   LateUpdate   LateUpdate, in creation order
//   Layout       UI layout rebuilds (hooks)
//   Draw         the frame is drawn (hooks; desktop and screenshots only)
//   EndOfFrame   routines waiting for the end of the frame resume
//   Destroy      deferred destroys happen
enum class FramePhase {
    Input,
    SceneLoad,
    Start,
    Update,
    Routines,
    PostUpdate,
    LateUpdate,
    Layout,
    Draw,
    EndOfFrame,
    Destroy
};

}  // namespace engine
