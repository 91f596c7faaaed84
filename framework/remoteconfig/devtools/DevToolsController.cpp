/*
 * Waits for the developer-tools asset to accept a value, then shows or hides the log viewer to
 * match.
 */
#include "framework/remoteconfig/devtools/DevToolsController.h"

#include "engine/diag/Debug.h"

namespace tolvanne {

void DevToolsController::Awake() {
    if (DevToolsConfig* c = config.get())
        configLoaded_ = c->onDeserializedSuccess.Subscribe(this, &DevToolsController::SwitchLogsViewer);
}

void DevToolsController::OnDestroy() {
    configLoaded_.Release();
}

void DevToolsController::SwitchLogsViewer() {
    if (engine::GameObject* viewer = logsViewer.get())
        viewer->SetActive(config && config->GetLogsViewerEnabled());
    else
        engine::Debug::LogError(
            "[DevTools] Logs viewer object not found in the scene, it can't be switched remotely");
    // Released even when the viewer is missing, so later values neither switch it nor repeat the
    // error.
    configLoaded_.Release();
}

}  // namespace tolvanne
