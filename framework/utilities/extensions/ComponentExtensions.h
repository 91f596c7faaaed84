/*
 * Switches a component's whole game object on or off, not just the component.
 */
#pragma once
#include "engine/core/Component.h"

namespace tolvanne {

class ComponentExtensions {
public:
    static void SetObjectActive(engine::Component* component);
    static void SetObjectInactive(engine::Component* component);
};

}  // namespace tolvanne
