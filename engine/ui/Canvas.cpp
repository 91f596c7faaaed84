/*
 * Holds a canvas's settings, works out its place among the canvases above it and sizes a
 * screen-space root to the screen. Root, sorting and camera queries walk up the parents on each
 * call, so reparenting leaves no stale answer here. The walk relies on the canvas_ pointer that
 * OnEnable stores on the RectTransform and OnDisable clears. The mode, sorting and scale setters
 * touch UiSystem only when the value really changes.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/AssignIfChanged.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/world/Camera.h"

namespace engine {
namespace {
// A disabled canvas has cleared this pointer, so it does not count as an ancestor and canvases
// below it can become roots.
Canvas* EnabledCanvasOn(const GameObject* g) {
    if (auto* r = RectTransform::From(g->transform())) return r->canvas();
    return nullptr;
}
}  // namespace

void Canvas::setRenderMode(RenderMode m) {
    if (!AssignIfChanged(renderMode_, m)) return;
    ApplyRootRect();
    UiSystem::Touch();
}

void Canvas::setSortingOrder(int order) {
    if (!AssignIfChanged(sortingOrder_, order)) return;
    UiSystem::Touch();
}

void Canvas::setOverrideSorting(bool on) {
    if (!AssignIfChanged(overrideSorting_, on)) return;
    UiSystem::Touch();
}

void Canvas::setScaleFactor(float s) {
    // ApplyRootRect divides by the factor, so zero and negative values fall back to 1.
    if (s <= 0) s = 1;
    if (!AssignIfChanged(scaleFactor_, s)) return;
    ApplyRootRect();
    UiSystem::Touch();
}

bool Canvas::isRootCanvas() const {
    if (!gameObject()) return true;
    for (const GameObject* g = gameObject()->parent(); g; g = g->parent())
        if (EnabledCanvasOn(g)) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    if (!gameObject()) return root;
    // There is no early exit: the last canvas found is the topmost one.
    for (const GameObject* g = gameObject()->parent(); g; g = g->parent())
        if (Canvas* c = EnabledCanvasOn(g)) root = c;
    return root;
}

int Canvas::effectiveSortingOrder() const {
    if (overrideSorting_ || !gameObject()) return sortingOrder_;
    // The nearest ancestor that sorts on its own decides. Under a root with order 1 and a nested
    // override with order 5, a plain canvas inside the override gets 5.
    for (const GameObject* g = gameObject()->parent(); g; g = g->parent())
        if (Canvas* c = EnabledCanvasOn(g))
            if (c->isSortingRoot()) return c->sortingOrder_;
    return sortingOrder_;
}

void Canvas::setWorldCamera(Camera* c) {
    worldCamera_ = c;
    UiSystem::Touch();
}

Camera* Canvas::mappingCamera() const {
    // The root's mode and camera decide for nested canvases too; their own settings are not
    // consulted.
    const Canvas* root = rootCanvas();
    if (root->renderMode_ != RenderMode::WorldSpace) return nullptr;
    if (Camera* c = root->worldCamera_.get()) return c;
    return Camera::main();
}

// Screen-space canvases are laid out in pixels already; world-space ones go through their camera
// (one unit to a pixel without one).
Vector2 Canvas::WorldToScreen(Vector2 world) const {
    if (const Camera* c = mappingCamera()) {
        const Vector3 p = c->WorldToScreenPoint({world.x, world.y, 0});
        return {p.x, p.y};
    }
    return world;
}

Vector2 Canvas::ScreenToWorld(Vector2 screen) const {
    if (const Camera* c = mappingCamera()) {
        const Vector3 p = c->ScreenToWorldPoint({screen.x, screen.y, 0});
        return {p.x, p.y};
    }
    return screen;
}

void Canvas::ForceUpdateCanvases() {
    if (UiSystem* ui = UiSystem::Get()) {
        ui->RefreshCanvases();
        ui->RebuildLayouts();
        ui->EnsurePrepared();
    }
}

void Canvas::ApplyRootRect() {
    if (!isActiveAndEnabled() || renderMode_ == RenderMode::WorldSpace || !isRootCanvas()) return;
    auto* rt = rectTransform();
    if (!rt) return;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const float s = scaleFactor_;
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({0, 0});
    rt->setPivot({0.5f, 0.5f});
    // On a 1920x1080 screen with factor 2 the size is 960x540 and the scale 2. With the centre
    // pivot placed at (960, 540), the rectangle covers exactly the screen's pixels from the
    // origin.
    rt->setSizeDelta({w / s, h / s});
    // The scale, rotation and position are written only when they differ, so repeated calls on an
    // unchanged screen leave them alone.
    if (!(rt->localScale() == Vector3{s, s, s})) rt->setLocalScale({s, s, s});
    if (!(rt->localRotation() == Quaternion::identity())) rt->setLocalRotation(Quaternion::identity());
    const Vector3 pos{w / 2, h / 2, 0};
    if (!(rt->localPosition() == pos)) rt->setLocalPosition(pos);
}

void Canvas::OnEnable() {
    if (auto* rt = rectTransform()) rt->canvas_ = this;
    if (UiSystem* ui = UiSystem::Get()) ui->Register(this);
    ApplyRootRect();
    UiSystem::Touch();
}

void Canvas::OnDisable() {
    // Another canvas on the same object may have taken the slot since, and its pointer must stay.
    if (auto* rt = rectTransform(); rt && rt->canvas_ == this) rt->canvas_ = nullptr;
    if (UiSystem* ui = UiSystem::Find()) ui->Unregister(this);
    UiSystem::Touch();
}

// A canvas moved out from under another may now be a root and need the screen rectangle;
// ApplyRootRect leaves one that became nested as it was.
void Canvas::OnTransformParentChanged() {
    ApplyRootRect();
    UiSystem::Touch();
}

}  // namespace engine
