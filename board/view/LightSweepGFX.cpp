#include "board/view/LightSweepGFX.h"

namespace tolvanne {

// The engine enables a component right after creating it, so this starts the first sweep too.
void LightSweepGFX::OnEnable() {
    Restart();
}

void LightSweepGFX::OnDisable() {
    StopSweep();
}

void LightSweepGFX::OnDestroy() {
    StopSweep();
}

void LightSweepGFX::Restart() {
    StopSweep();
    AnimationProxy* proxy = animationProxy.get();
    if (!proxy) return;
    proxy->ResetToAnimationStartValues(animationData);
    sweep = proxy->Play(animationData);
}

void LightSweepGFX::StopSweep() {
    if (sweep) sweep->Stop();
    sweep.reset();
}

}  // namespace tolvanne
