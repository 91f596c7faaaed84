/*
 * Turns a sprite into one screen-space quad for the world view while the component is enabled. The
 * sprite's pixel size becomes world units, the pivot places the local rectangle, the transform
 * carries its corners into the world and the camera projects them.
 */
#include "engine/world/SpriteRenderer.h"

#include <utility>

#include "engine/core/Transform.h"
#include "engine/world/Camera.h"
#include "engine/world/WorldRenderer.h"

namespace engine {

void SpriteRenderer::OnEnable() {
    WorldRenderer::Register(this, this);
}
void SpriteRenderer::OnDisable() {
    WorldRenderer::Unregister(this);
}

Vector2 SpriteRenderer::spriteSize() const {
    if (!sprite) return {};
    // A sprite without a usable pixelsPerUnit counts as 100, so 200 pixels span 2 units.
    const float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100.f;
    return {sprite->rect.width / ppu, sprite->rect.height / ppu};
}

std::array<Vector3, 4> SpriteRenderer::WorldCorners() const {
    const Vector2 size = spriteSize();
    const Vector2 pivot = sprite ? sprite->pivot : Vector2{0.5f, 0.5f};
    // Pivot 0.5 with width 2 gives x from -1 to 1.
    const float x0 = -pivot.x * size.x, x1 = x0 + size.x;
    const float y0 = -pivot.y * size.y, y1 = y0 + size.y;
    const Transform* t = transform();
    return {t->TransformPoint({x0, y0, 0}), t->TransformPoint({x0, y1, 0}), t->TransformPoint({x1, y1, 0}),
            t->TransformPoint({x1, y0, 0})};
}

void SpriteRenderer::EmitWorld(const Camera& camera, std::vector<WorldDrawItem>& out) const {
    if (!sprite || color.a <= 0) return;
    const auto corners = WorldCorners();
    WorldDrawItem item;
    item.sortingLayer = sortingLayer;
    item.sortingOrder = sortingOrder;
    item.depth = camera.WorldToScreenPoint(transform()->position()).z;
    for (size_t i = 0; i < 4; ++i) item.quad.corners[i] = camera.WorldToScreenPoint(corners[i]);
    // Flipping mirrors which corner the texture's edges land on.
    auto& c = item.quad.corners;
    // Swapping corners leaves the covered area unchanged, and both flips together amount to a half
    // turn of the image.
    if (flipX) {
        std::swap(c[0], c[3]);
        std::swap(c[1], c[2]);
    }
    if (flipY) {
        std::swap(c[0], c[1]);
        std::swap(c[3], c[2]);
    }
    item.quad.sprite = sprite;
    item.quad.color = color;
    out.push_back(std::move(item));
}

}  // namespace engine
