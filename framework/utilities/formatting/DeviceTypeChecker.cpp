/*
 * Picks the layout from screen pixels and dpi: a tablet must be both squat enough and large
 * enough, and a screen that cannot be measured counts as a phone.
 */
#include "framework/utilities/formatting/DeviceTypeChecker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"

namespace tolvanne {

DeviceType DeviceTypeChecker::GetDeviceType() {
    const int width = engine::Screen::width();
    const int height = engine::Screen::height();
    const float dpi = engine::Screen::dpi();
    // Written as a negation so that a NaN dpi is caught too.
    if (width <= 0 || height <= 0 || !(dpi > 0)) {
        engine::Debug::LogWarning("[DeviceTypeChecker] Screen " + std::to_string(width) + "x" +
                                  std::to_string(height) + " at " + std::to_string(dpi) +
                                  " dpi cannot be measured; using the phone layout");
        return DeviceType::Phone;
    }
    // Whole division: 2400x1080 gives 2 and is a phone, while 2048x1536 gives 1 and, at 264 dpi,
    // measures about 9.7 inches, a tablet.
    const int ratio = std::max(width, height) / std::min(width, height);
    const float w = static_cast<float>(width) / dpi;
    const float h = static_cast<float>(height) / dpi;
    const float diagonal = std::sqrt(w * w + h * h);
    if (static_cast<float>(ratio) >= MAX_TABLET_ASPECT_RATIO || diagonal <= MIN_TABLET_PHISYCAL_SIZE)
        return DeviceType::Phone;
    return DeviceType::Tablet;
}

}  // namespace tolvanne
