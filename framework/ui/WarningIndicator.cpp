/*
 * Ties the icon's visibility to its animation routine: switching on shows the icon and starts the
 * loop, switching off stops the loop and hides it.
 */
#include "framework/ui/WarningIndicator.h"

#include "engine/core/GameObject.h"
#include "framework/presentation/animation/AnimationProxy.h"

namespace tolvanne {

void WarningIndicator::SetIndicatorAnimationOn() {
    if (engine::GameObject* go = icon.get()) go->SetActive(true);
    // Repeated calls leave a playing loop alone instead of restarting it.
    if (AnimationRunning()) return;
    const AnimationProxy* proxy = animationProxy.get();
    // Without a proxy the icon still shows, only unanimated.
    animationRoutine = proxy ? proxy->Play(indicatorAnimation) : nullptr;
}

void WarningIndicator::SetIndicatorAnimationOff() {
    if (animationRoutine) animationRoutine->Stop();
    animationRoutine = nullptr;
    if (engine::GameObject* go = icon.get()) go->SetActive(false);
}

bool WarningIndicator::IconShown() const {
    const engine::GameObject* go = icon.get();
    return go && go->activeSelf();
}

}  // namespace tolvanne
