/*
 * Publishes an enabled clipper on its rect transform and marks the UI as changed. Disabling clears
 * the pointer only if it still names this clipper, so another one's entry survives.
 */
#include "engine/ui/UiClipper.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

RectF UiClipper::LocalClipRect() const {
    auto* rt = rectTransform();
    return rt ? rt->rect() : RectF{};
}

void UiClipper::OnEnable() {
    if (auto* rt = rectTransform()) rt->clipper_ = this;
    UiSystem::Touch();
}

void UiClipper::OnDisable() {
    if (auto* rt = rectTransform(); rt && rt->clipper_ == this) rt->clipper_ = nullptr;
    UiSystem::Touch();
}

}  // namespace engine
