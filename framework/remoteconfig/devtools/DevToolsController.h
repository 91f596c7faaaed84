#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "framework/remoteconfig/devtools/DevToolsConfig.h"

namespace tolvanne {

// Switches the in-game log viewer by the first accepted developer-tools value of the run.
class DevToolsController : public engine::Component {
public:
    // Editor fields.
    engine::Ref<DevToolsConfig> config;
    engine::Ref<engine::GameObject> logsViewer;

    void Awake() override;
    void OnDestroy() override;

    void SwitchLogsViewer();

private:
    engine::Subscription configLoaded_;
};

}  // namespace tolvanne
