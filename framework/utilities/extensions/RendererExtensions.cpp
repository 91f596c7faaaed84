/*
 * Tests whether a UI rectangle is on screen for a camera, and eases a slider to a value. Both
 * visibility checks rest on one count of projected corners, so a missing rectangle or camera reads
 * as not visible. The slider animation checks its input once, then hands a frame-by-frame
 * coroutine to the slider to run.
 */
#include "framework/utilities/extensions/RendererExtensions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/world/Camera.h"

namespace tolvanne {

int RendererExtensions::CountCornersVisibleFrom(const engine::RectTransform* rect,
                                                const engine::Camera* camera) {
    if (!engine::IsAlive(rect) || !engine::IsAlive(camera)) {
        engine::Debug::LogError("[RendererExtensions] Visibility asked without a rectangle or a camera");
        return 0;
    }
    const engine::RectF screen{0, 0, static_cast<float>(engine::Screen::width()),
                               static_cast<float>(engine::Screen::height())};
    int visible = 0;
    for (const auto& corner : rect->GetWorldCorners()) {
        const engine::Vector3 p = camera->WorldToScreenPoint(corner);
        if (screen.Contains({p.x, p.y})) ++visible;
    }
    return visible;
}

bool RendererExtensions::IsFullyVisibleFrom(const engine::RectTransform* rect, const engine::Camera* camera) {
    return CountCornersVisibleFrom(rect, camera) == 4;
}

bool RendererExtensions::IsVisibleFrom(const engine::RectTransform* rect, const engine::Camera* camera) {
    return CountCornersVisibleFrom(rect, camera) > 0;
}

namespace {
engine::Routine EaseSlider(engine::Slider* slider, float target, float dumping) {
    for (;;) {
        const float value = slider->value();
        // Easing covers only a share of the remaining distance per step, so this tolerance ends
        // the loop and the exact target is written.
        if (std::fabs(value - target) <= 0.001f) {
            slider->setValue(target);
            co_return;
        }
        // The power makes the speed independent of frame rate: with dumping 0.25, a 0.5 s frame
        // moves half the distance, and two of them leave 0.25, as one 1 s frame would.
        const float k = std::clamp(1.0f - std::pow(dumping, engine::Time::deltaTime()), 0.0f, 1.0f);
        slider->setValue(value + (target - value) * k);
        co_await engine::Wait::NextFrame{};
    }
}
}  // namespace

engine::RoutineHandle RendererExtensions::SetValueWithAnimation(engine::Slider* slider, float targetValue,
                                                                float dumping) {
    if (!engine::IsAlive(slider)) {
        engine::Debug::LogError("[RendererExtensions] Slider animation without a slider");
        return {};
    }
    // std::clamp needs its low bound not above its high one; the max keeps that when the slider's
    // range is inverted, and the target is then minValue.
    const float target =
        std::clamp(targetValue, slider->minValue(), std::max(slider->minValue(), slider->maxValue()));
    // The routine belongs to the slider and stops with its object.
    return slider->StartRoutine(EaseSlider(slider, target, dumping));
}

}  // namespace tolvanne
