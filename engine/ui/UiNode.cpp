/*
 * Creates an object that stretches between two anchors of its parent: min (0, 0) and max (1, 1)
 * with zero offsets cover the parent entirely.
 */
#include "engine/ui/UiNode.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

GameObject* CreateUiNode(GameObject* parent, const std::string& name, Vector2 min, Vector2 max) {
    auto* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
    auto* rect = go->AddComponent<RectTransform>();
    rect->setAnchorMin(min);
    rect->setAnchorMax(max);
    rect->setOffsetMin({0, 0});
    rect->setOffsetMax({0, 0});
    return go;
}

}  // namespace engine
