#pragma once

namespace tolvanne {

enum class DeviceType { Tablet = 0, Phone = 1 };

// Phone or tablet layout, from the screen's shape and physical size.
class DeviceTypeChecker {
public:
    static constexpr float MAX_TABLET_ASPECT_RATIO = 2.0f;
    static constexpr float MIN_TABLET_PHISYCAL_SIZE = 6.5f;  // inches

    static DeviceType GetDeviceType();
};

}  // namespace tolvanne
