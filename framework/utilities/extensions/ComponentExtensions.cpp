/*
 * Switches the game object behind a component on or off. A component that is not alive, or has no
 * game object, is passed over without a message.
 */
#include "framework/utilities/extensions/ComponentExtensions.h"

#include "engine/core/GameObject.h"

namespace tolvanne {

void ComponentExtensions::SetObjectActive(engine::Component* component) {
    if (engine::IsAlive(component) && component->gameObject()) component->gameObject()->SetActive(true);
}

void ComponentExtensions::SetObjectInactive(engine::Component* component) {
    if (engine::IsAlive(component) && component->gameObject()) component->gameObject()->SetActive(false);
}

}  // namespace tolvanne
