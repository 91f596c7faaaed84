#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {

// The haptics client's plain vibration: short or long. Calls go to the haptics client's log.
class HapticsVibration : public Component {
public:
    void Vibrate(bool longVibration);
    std::string typeName() const override { return "HapticsVibration"; }
};

}  // namespace engine
