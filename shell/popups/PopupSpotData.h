#pragma once
#include <cstdint>
#include <string>

namespace tolvanne {

// Which entry of the popup table a popup is: matched by id in the queues, by name in level checks.
struct PopupSpotData {
    std::string name;
    std::int32_t id = 0;
};

}  // namespace tolvanne
