/*
 * Insets the base class's clip rectangle by a padding.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/core/AssignIfChanged.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void RectMask2D::setPadding(Padding p) {
    if (!AssignIfChanged(padding_, p)) return;
    UiSystem::Touch();
}

RectF RectMask2D::LocalClipRect() const {
    RectF r = UiClipper::LocalClipRect();
    r.x += padding_.left;
    r.y += padding_.bottom;
    // The origin has already moved, so both sides come off: width 100, left 10 and right 5 leave
    // 85.
    r.width -= padding_.left + padding_.right;
    r.height -= padding_.bottom + padding_.top;
    return r;
}

}  // namespace engine
