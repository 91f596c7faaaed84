/*
 * Sets the target's width to 1080 minus its position x, so x 300 gives 780; without a target
 * nothing happens.
 */
#include "framework/ui/RectTransformEdgeClamp.h"

namespace tolvanne {

void RectTransformEdgeClamp::RecalculateSize() {
    engine::RectTransform* target = targetTransform.get();
    if (!target) return;
    target->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                      kReferenceWidth - target->position().x);
}

}  // namespace tolvanne
