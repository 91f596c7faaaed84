/*
 * Tracks the enabled cameras in the order they were enabled and converts points between world,
 * viewport and screen space. World and screen conversions both pass through the viewport, which
 * runs from 0 to 1 across pixelRect. That rectangle is computed from the current screen size on
 * every call, so a resize takes effect at once.
 */
#include "engine/world/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/world/WorldRenderer.h"

namespace engine {
namespace {
std::vector<Ref<Camera>>& Enabled() {
    static std::vector<Ref<Camera>> cams;
    return cams;
}
}  // namespace

void Camera::OnEnable() {
    Enabled().push_back(this);
    WorldRenderer::EnsureSource();
}

void Camera::OnDisable() {
    // Entries whose camera no longer exists are swept out in the same pass.
    std::erase_if(Enabled(), [this](const Ref<Camera>& c) { return !c || c.get() == this; });
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (const auto& c : Enabled())
        if (c && c->isActiveAndEnabled()) out.push_back(c.get());
    return out;
}

Camera* Camera::main() {
    // The earliest enabled match wins and depth plays no part; disabling and enabling a camera
    // moves it to the back.
    for (const auto& c : Enabled())
        if (c && c->isActiveAndEnabled() && (c->isMain || c->gameObject()->tag == "MainCamera"))
            return c.get();
    return nullptr;
}

RectF Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const float x0 = std::clamp(rect.x, 0.f, 1.f), y0 = std::clamp(rect.y, 0.f, 1.f);
    const float x1 = std::clamp(rect.xMax(), 0.f, 1.f), y1 = std::clamp(rect.yMax(), 0.f, 1.f);
    // Edges are clamped rather than the size: x -0.25 with width 1 keeps 0 to 0.75, or 600 of 800
    // pixels.
    return {x0 * w, y0 * h, std::max(0.f, x1 - x0) * w, std::max(0.f, y1 - y0) * h};
}

int Camera::pixelWidth() const {
    return static_cast<int>(pixelRect().width + 0.5f);
}
int Camera::pixelHeight() const {
    return static_cast<int>(pixelRect().height + 0.5f);
}

float Camera::aspect() const {
    const RectF r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.f;
}

float Camera::pixelsPerUnit() const {
    // A 1080 pixel high view with orthographicSize 5 gives 1080 / 10 = 108.
    return orthographicSize > 0 ? pixelRect().height / (2.f * orthographicSize) : 0.f;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform* t = transform();
    // Undoes position and rotation only, so the transform's scale never zooms the view.
    const Vector3 local = Quaternion::Inverse(t->rotation()) * (world - t->position());
    const float halfH = orthographicSize;
    const float halfW = orthographicSize * aspect();
    // An empty view maps every point to its centre instead of dividing by zero.
    if (halfH <= 0 || halfW <= 0) return {0.5f, 0.5f, local.z};
    // With halfW 10, a local x of 5 becomes 5 / 20 + 0.5 = 0.75.
    return {local.x / (2.f * halfW) + 0.5f, local.y / (2.f * halfH) + 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    const Transform* t = transform();
    const float halfH = orthographicSize;
    const float halfW = orthographicSize * aspect();
    const Vector3 local{(vp.x - 0.5f) * 2.f * halfW, (vp.y - 0.5f) * 2.f * halfH, vp.z};
    return t->position() + t->rotation() * local;
}

Vector3 Camera::ViewportToScreenPoint(Vector3 vp) const {
    const RectF r = pixelRect();
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    const RectF r = pixelRect();
    return {r.width > 0 ? (screen.x - r.x) / r.width : 0.f, r.height > 0 ? (screen.y - r.y) / r.height : 0.f,
            screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

}  // namespace engine
