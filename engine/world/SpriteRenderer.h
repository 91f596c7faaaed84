#pragma once
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"
#include "engine/world/WorldDrawable.h"

namespace engine {

// Draws a sprite in the world at its transform (pivot at the position, one world unit per
// pixelsPerUnit sprite pixels, then the transform's scale and rotation), seen by the main camera.
class SpriteRenderer : public Component, public WorldDrawable {
public:
    SpritePtr sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    int sortingLayer = 0;  // lower layers are drawn first, then lower sortingOrder
    int sortingOrder = 0;

    // The sprite's size in world units before the transform's scale.
    Vector2 spriteSize() const;
    // World corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> WorldCorners() const;

    void EmitWorld(const Camera& camera, std::vector<WorldDrawItem>& out) const override;
    std::string typeName() const override { return "SpriteRenderer"; }
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
