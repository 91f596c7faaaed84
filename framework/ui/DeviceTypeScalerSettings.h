#pragma once
#include "framework/utilities/formatting/DeviceTypeChecker.h"

namespace tolvanne {

struct DeviceTypeScalerSettings {
    DeviceType deviceType = DeviceType::Phone;
    float matchWidthOrHeight = 0;  // 0 matches the width, 1 the height
};

}  // namespace tolvanne
