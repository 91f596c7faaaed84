#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"

namespace engine {

// An orthographic camera looking along +z from its transform's position (its rotation about z
// turns the view). Screen points are pixels with the origin at the bottom left; their z is the
// distance in front of the camera.
class Camera : public Component {
public:
    // The first enabled camera tagged "MainCamera" or flagged isMain; null when there is none.
    static Camera* main();
    static std::vector<Camera*> allCameras();

    float orthographicSize = 5;  // half the view's height in world units
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 1};
    bool clearBackground = true;  // the world view fills its pixel rect with backgroundColor first
    RectF rect{0, 0, 1, 1};       // viewport, normalised to the screen
    float depth = 0;
    bool isMain = false;

    RectF pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // Screen pixels per world unit.
    float pixelsPerUnit() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;

    std::string typeName() const override { return "Camera"; }
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
