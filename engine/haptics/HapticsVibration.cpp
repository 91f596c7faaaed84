/*
 * Adds a short or long vibration to the log that Haptics keeps.
 */
#include "engine/haptics/HapticsVibration.h"

#include "engine/haptics/Haptics.h"

namespace engine {

void HapticsVibration::Vibrate(bool longVibration) {
    Haptics::Record(longVibration ? "vibration long" : "vibration short");
}

}  // namespace engine
