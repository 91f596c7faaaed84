/*
 * Removes the object at Awake in production builds; destroying it is final, while a deactivated
 * object can be activated again.
 */
#include "framework/remoteconfig/devtools/DisableIfProd.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"

namespace tolvanne {

void DisableIfProd::Awake() {
    if (!engine::Application::isProductionBuild()) return;
    if (_hardDisableVelDestroy)
        engine::Object::Destroy(gameObject());
    else
        gameObject()->SetActive(false);
}

}  // namespace tolvanne
