/*
 * Stores layout overrides and asks for a layout rebuild when one of them changes. Size setters go
 * through Set, which ignores an equal value, and then SetDirty marks the rectangle.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/AssignIfChanged.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// Gives up early only if there is no UiSystem and the component is inactive; with a UiSystem,
// OnDisable can still mark the layout that loses these overrides.
void LayoutElement::SetDirty() {
    if (!UiSystem::Find() && !isActiveAndEnabled()) return;
    if (auto* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void LayoutElement::Set(float& field, float v) {
    if (!AssignIfChanged(field, v)) return;
    SetDirty();
}

void LayoutElement::setIgnoreLayout(bool on) {
    if (!AssignIfChanged(ignoreLayout_, on)) return;
    SetDirty();
}

void LayoutElement::setMinWidth(float v) {
    Set(minWidth_, v);
}
void LayoutElement::setMinHeight(float v) {
    Set(minHeight_, v);
}
void LayoutElement::setPreferredWidth(float v) {
    Set(preferredWidth_, v);
}
void LayoutElement::setPreferredHeight(float v) {
    Set(preferredHeight_, v);
}
void LayoutElement::setFlexibleWidth(float v) {
    Set(flexibleWidth_, v);
}
void LayoutElement::setFlexibleHeight(float v) {
    Set(flexibleHeight_, v);
}

void LayoutElement::setLayoutPriority(int p) {
    if (!AssignIfChanged(layoutPriority_, p)) return;
    SetDirty();
}

}  // namespace engine
