#pragma once

namespace tolvanne::host {

class ScriptRegistry;

// device, notifications and privacy-popup: the device stand-ins' settings and the consent popup.
void RegisterDeviceCommands(ScriptRegistry& registry);

}  // namespace tolvanne::host
