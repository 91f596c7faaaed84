#pragma once
#include "engine/core/Component.h"
#include "engine/render/DrawList.h"
#include "engine/world/WorldDrawable.h"

namespace engine {

// The world view: a draw source at order 0 (behind every canvas) that draws, through the main
// camera, its background and every enabled world renderer sorted by sorting layer, sorting
// order, distance and then the order they were enabled in.
class WorldRenderer {
public:
    static constexpr int kSourceOrder = 0;
    static void Register(Component* owner, const WorldDrawable* drawable);
    static void Unregister(const WorldDrawable* drawable);
    // Adds the draw source once.
    static void EnsureSource();
    static void Emit(DrawList& list);
};

}  // namespace engine
