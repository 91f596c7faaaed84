/*
 * Deactivates the object at Awake if the current platform's name exactly matches a list entry; an
 * empty list matches nothing.
 */
#include "framework/remoteconfig/devtools/DisableOnPlatform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"

namespace tolvanne {

void DisableOnPlatform::Awake() {
    if (std::find(platforms.begin(), platforms.end(), engine::Application::platform()) != platforms.end())
        gameObject()->SetActive(false);
}

}  // namespace tolvanne
