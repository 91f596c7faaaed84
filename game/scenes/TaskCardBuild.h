#pragma once
#include "engine/core/SceneManager.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace tolvanne {

class TaskItemsAnimationController;
class TaskViewPool;

// The order card and the flight of an order's items into it, for the orders row's builder: the
// card template (item slots, check marks, sale badges, prize, collect button, rays, light sweep,
// portrait, next-map label, developer skip) with its content, the card pool, and the items
// animation with its fake-item template and flight.
class TaskCardBuild {
public:
    static constexpr float kCardWidth = 210;
    static constexpr float kCardHeight = 220;
    static constexpr int kItemSlots = 3;
    static constexpr const char* kTuningResource = "Settings/TaskCard";

    // A card with its content (sounds, curves, tuning, portraits) and its references set.
    static engine::Template CardTemplate();
    // A card pool on a new object under parent; new cards wait under poolParent (the parent when none).
    static TaskViewPool* CardPool(engine::GameObject* parent, engine::Transform* poolParent = nullptr);
    // The items animation on a new object under parent (a full-screen rectangle, so fake items fly
    // in screen pixels above the board and the row); its fake items live under it.
    static TaskItemsAnimationController* ItemsAnimation(engine::GameObject* parent);
};

}  // namespace tolvanne
