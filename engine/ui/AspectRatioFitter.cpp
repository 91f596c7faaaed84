/*
 * Resizes the component's own rectangle on enabling, on a change of mode or ratio, and when its
 * dimensions change. All of these end in UpdateRect, which does nothing while the component is
 * inactive.
 */
#include "engine/ui/AspectRatioFitter.h"

#include "engine/core/AssignIfChanged.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void AspectRatioFitter::setAspectMode(AspectMode m) {
    if (!AssignIfChanged(mode_, m)) return;
    UpdateRect();
}

void AspectRatioFitter::setAspectRatio(float r) {
    // Keeps the ratio above zero, since UpdateRect divides by it.
    if (r < 0.001f) r = 0.001f;
    if (!AssignIfChanged(ratio_, r)) return;
    UpdateRect();
}

void AspectRatioFitter::UpdateRect() {
    auto* rt = rectTransform();
    if (!isActiveAndEnabled() || !rt || updating_) return;
    // The resizing below can raise OnRectTransformDimensionsChange, which calls UpdateRect again;
    // the flag cuts that recursion off.
    updating_ = true;
    auto* parent = RectTransform::From(rt->parent());
    const Vector2 parentSize = parent ? parent->size() : Vector2{};
    switch (mode_) {
        case AspectMode::None:
            break;
        case AspectMode::HeightControlsWidth:
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, rt->rect().height * ratio_);
            break;
        case AspectMode::WidthControlsHeight:
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rt->rect().width / ratio_);
            break;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            rt->setAnchorMin({0, 0});
            rt->setAnchorMax({1, 1});
            rt->setAnchoredPosition({0, 0});
            Vector2 sd{0, 0};
            const bool fit = mode_ == AspectMode::FitInParent;
            // With the anchors stretched to the parent, the size delta is the difference from the
            // parent's size. For a 200x100 parent and ratio 1, fitting takes the else branch, x =
            // -100, giving 100x100; enveloping sets y = 100, giving 200x200.
            if ((parentSize.y * ratio_ < parentSize.x) ^ fit)
                sd.y = parentSize.x / ratio_ - parentSize.y;
            else
                sd.x = parentSize.y * ratio_ - parentSize.x;
            rt->setSizeDelta(sd);
            break;
        }
    }
    updating_ = false;
}

}  // namespace engine
