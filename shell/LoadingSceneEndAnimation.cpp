/*
 * Chains the end of loading through fade callbacks, begun a few frames after Start. Each step
 * waits for the fade before it to complete, so a fade that supersedes one of these drops the steps
 * after it.
 */
#include "shell/LoadingSceneEndAnimation.h"

#include "framework/utilities/extensions/BehaviourExtensions.h"
#include "shell/FadeOutController.h"
#include "shell/LoadingSceneCanvasController.h"

namespace tolvanne {

void LoadingSceneEndAnimation::Start() {
    BehaviourExtensions::InvokeAfterFrameCount(
        this,
        [] {
            FadeOutController::FadeOut([] {
                // The body goes while the cover is at alpha 1, so its disappearance is not seen.
                LoadingSceneCanvasController::SetLoadingSceneBodyActive(false);
                FadeOutController::FadeIn(
                    [] { LoadingSceneCanvasController::SetLoadingSceneCanvasActive(false); });
            });
        },
        kFramesBeforeFade);
}

}  // namespace tolvanne
