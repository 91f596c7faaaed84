#pragma once
#include "engine/core/Event.h"

namespace tolvanne {

// What the features around the board hear from the out-of-energy popup. The popup implements it;
// they hold it, not the popup.
class IOutOfEnergyPopup {
public:
    virtual ~IOutOfEnergyPopup() = default;

    // Raised after the popup granted energy.
    virtual engine::Event<>& EnergyAddedEvent() = 0;
};

}  // namespace tolvanne
