#include "shell/LoadingSceneEndAnimation.h"

#include "shell/FadeOutController.h"
#include "shell/LoadingSceneCanvasController.h"

namespace tolvanne {

void LoadingSceneEndAnimation::Start() { StartRoutine(CloseLoadingScreen()); }

engine::Routine LoadingSceneEndAnimation::CloseLoadingScreen() {
    for (int i = 0; i < kFramesBeforeFade; ++i) co_await engine::Wait::NextFrame{};
    FadeOutController::FadeOut([] {
        LoadingSceneCanvasController::SetLoadingSceneBodyActive(false);
        FadeOutController::FadeIn([] { LoadingSceneCanvasController::SetLoadingSceneCanvasActive(false); });
    });
}

}  // namespace tolvanne
