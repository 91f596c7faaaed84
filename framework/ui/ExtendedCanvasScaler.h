/*
 * Awake turns the list into a map keyed by device type, and ApplySettings hands the chosen entry's
 * ratio to the base scaler.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/DeviceTypeScalerSettings.h"

namespace tolvanne {

// A canvas scaler that matches width or height by the device's type.
class ExtendedCanvasScaler : public engine::CanvasScaler {
public:
    // Copied into the map in Awake, so a later edit here doesn't reach it.
    std::vector<DeviceTypeScalerSettings> deviceTypeScalerSettings;

    void ApplySettings(const DeviceTypeScalerSettings& settings) {
        setMatchWidthOrHeight(settings.matchWidthOrHeight);
    }

    void Awake() override;
    std::string typeName() const override { return "ExtendedCanvasScaler"; }

    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::RectTransform> canvasRect;
    // Holds one entry at most per device type.
    std::map<DeviceType, DeviceTypeScalerSettings> deviceTypeScalerSettingsMap;
};

}  // namespace tolvanne
