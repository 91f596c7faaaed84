/*
 * Hands the component's URL field to the platform's URL opener.
 */
#include "framework/presentation/rateus/URLOpener.h"

#include "engine/platform/Application.h"

namespace tolvanne {

void URLOpener::Open() {
    engine::Application::OpenURL(URL);
}

}  // namespace tolvanne
