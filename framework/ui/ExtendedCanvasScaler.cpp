/*
 * Indexes the configured entries by device type, then applies the one for the running device. With
 * no matching entry the base scaler's setting stays.
 */
#include "framework/ui/ExtendedCanvasScaler.h"

#include "engine/core/GameObject.h"

namespace tolvanne {

void ExtendedCanvasScaler::Awake() {
    engine::CanvasScaler::Awake();
    canvas = GetComponent<engine::Canvas>();
    canvasRect = GetComponent<engine::RectTransform>();
    // emplace keeps the first entry when a device type is listed twice.
    for (const DeviceTypeScalerSettings& s : deviceTypeScalerSettings)
        deviceTypeScalerSettingsMap.emplace(s.deviceType, s);
    const auto it = deviceTypeScalerSettingsMap.find(DeviceTypeChecker::GetDeviceType());
    if (it != deviceTypeScalerSettingsMap.end()) ApplySettings(it->second);
}

}  // namespace tolvanne
