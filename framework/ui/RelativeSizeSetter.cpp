/*
 * Resizes the target to fractions of another rectangle. The overload without arguments supplies
 * the configured fractions and rectangle; the other does the work and can be called with different
 * values.
 */
#include "framework/ui/RelativeSizeSetter.h"

#include "engine/diag/Debug.h"

namespace tolvanne {

void RelativeSizeSetter::SetSize() {
    if (!relativeTo) {
        engine::Debug::LogWarning("[RelativeSizeSetter] Relative rect transform not set! Aborting.");
        return;
    }
    SetSize(widthPercentage, heightPercentage, relativeTo.get());
}

void RelativeSizeSetter::SetSize(float widthFraction, float heightFraction, engine::RectTransform* relative) {
    if (!relative) {
        engine::Debug::LogWarning(
            "[RelativeSizeSetter] Relative rect transform passed to the function is null! Aborting.");
        return;
    }
    engine::RectTransform* target = targetRectTransform.get();
    if (!target) return;
    // A copy taken before resizing, so both sides use the same measurement even if the first
    // change affects the relative rectangle. A 1080 by 1920 rectangle with fractions 0.5 and 0.25
    // gives 540 by 480.
    const engine::RectF r = relative->rect();
    target->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, r.width * widthFraction);
    target->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, r.height * heightFraction);
}

}  // namespace tolvanne
