#include "framework/remoteconfig/devtools/DevToolsController.h"

#include "engine/diag/Debug.h"

namespace tolvanne {

void DevToolsController::Awake() {
    if (DevToolsConfig* c = config.get())
        c->onDeserializedSuccess.Add(this, &DevToolsController::SwitchLogsViewer);
}

void DevToolsController::OnDestroy() {
    if (DevToolsConfig* c = config.get())
        c->onDeserializedSuccess.Remove(this, &DevToolsController::SwitchLogsViewer);
}

void DevToolsController::SwitchLogsViewer() {
    if (engine::GameObject* viewer = logsViewer.get())
        viewer->SetActive(config && config->GetLogsViewerEnabled());
    else
        engine::Debug::LogError(
            "[DevTools] Logs viewer object not found in the scene, it can't be switched remotely");
    if (DevToolsConfig* c = config.get())
        c->onDeserializedSuccess.Remove(this, &DevToolsController::SwitchLogsViewer);
}

}  // namespace tolvanne
