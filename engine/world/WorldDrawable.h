#pragma once
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

class Camera;

// One quad of the world view with its place in the draw order.
struct WorldDrawItem {
    int sortingLayer = 0;
    int sortingOrder = 0;
    float depth = 0;  // distance in front of the camera: farther is drawn first
    DrawQuad quad;
};

// What world renderers implement to be drawn by the world view while they are enabled.
class WorldDrawable {
public:
    virtual ~WorldDrawable() = default;
    virtual void EmitWorld(const Camera& camera, std::vector<WorldDrawItem>& out) const = 0;
};

}  // namespace engine
