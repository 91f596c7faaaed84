/*
 * Compares the canvas's height over width with a target ratio at start and, if the chosen mode's
 * condition holds, writes the stored pivot, anchors and position to the target rectangle. Later
 * size changes are not followed.
 */
#include "framework/ui/AspectRatioRectTransformSetter.h"

namespace tolvanne {

void AspectRatioRectTransformSetter::Start() {
    const engine::RectTransform* canvasRect = canvasRectTransform.get();
    if (!canvasRect || !targetRectTransform) return;
    const engine::RectF r = canvasRect->rect();
    // Without a width there is no ratio to compare, so the target keeps its layout.
    if (r.width <= 0) return;
    const float ratio = r.height / r.width;
    // A canvas 1080 wide and 1920 high gives about 1.78, which is less than a target of 2. An
    // equal ratio changes nothing in either mode.
    if ((mode == Mode::OverrideIfLessThan && ratio < targetAspectRatio) ||
        (mode == Mode::OverrideIfMoreThan && ratio > targetAspectRatio))
        OverrideRectSettings();
}

void AspectRatioRectTransformSetter::OverrideRectSettings() {
    engine::RectTransform* target = targetRectTransform.get();
    if (!target) return;
    const RectTransformSettings& s = overridenRectTransformSettings;
    target->setPivot(s.pivot);
    target->setAnchorMin(s.anchorMin);
    target->setAnchorMax(s.anchorMax);
    target->setAnchoredPosition({s.anchoredPosition.x, s.anchoredPosition.y});
}

}  // namespace tolvanne
