#pragma once
#include <string>

#include "engine/math/Vector2.h"

namespace engine {

class GameObject;

// A UI object under parent (none: a root) whose rectangle spans the anchors min..max of its parent
// with no offsets: the building block of overlays made in code.
GameObject* CreateUiNode(GameObject* parent, const std::string& name, Vector2 min, Vector2 max);

}  // namespace engine
