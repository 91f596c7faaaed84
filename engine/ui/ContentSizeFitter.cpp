/*
 * Resizes the object's own rectangle to a size asked from LayoutUtility, one axis at a time. The
 * setters and SetDirty only mark the rectangle for rebuild; the size is written later, when the
 * layout pass calls back into HandleSelfFittingAlongAxis.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void ContentSizeFitter::setHorizontalFit(FitMode m) {
    if (fit_[0] == m) return;
    fit_[0] = m;
    SetDirty();
}

void ContentSizeFitter::setVerticalFit(FitMode m) {
    if (fit_[1] == m) return;
    fit_[1] = m;
    SetDirty();
}

// Gives up only when the component is inactive and there is no UI system either, so the call from
// OnDisable still marks the rectangle.
void ContentSizeFitter::SetDirty() {
    if (!isActiveAndEnabled() && !UiSystem::Find()) return;
    if (auto* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void ContentSizeFitter::HandleSelfFittingAlongAxis(int axis) {
    const FitMode fit = fit_[axis];
    auto* rt = rectTransform();
    // An unconstrained axis is left untouched, so its size stays free for others to set.
    if (!rt || fit == FitMode::Unconstrained) return;
    const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                               : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                  size);
}

}  // namespace engine
