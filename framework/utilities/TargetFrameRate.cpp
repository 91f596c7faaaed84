/*
 * Passes targetFrameRate to the application in Awake; changing the field afterwards passes nothing
 * on.
 */
#include "framework/utilities/TargetFrameRate.h"

#include "engine/platform/Application.h"

namespace tolvanne {

void TargetFrameRate::Awake() {
    engine::Application::setTargetFrameRate(targetFrameRate);
}

}  // namespace tolvanne
