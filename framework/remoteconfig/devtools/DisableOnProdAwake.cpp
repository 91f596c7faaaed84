/*
 * Deactivates the object at Awake in production builds and leaves it active elsewhere.
 */
#include "framework/remoteconfig/devtools/DisableOnProdAwake.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"

namespace tolvanne {

void DisableOnProdAwake::Awake() {
    if (engine::Application::isProductionBuild()) gameObject()->SetActive(false);
}

}  // namespace tolvanne
