#pragma once
#include <cstdint>

namespace tolvanne {

// How a chest's unlock ended; sent with the chest-unlock-finished event.
enum class ChestUnlockType : std::int32_t { instantly = 0, time_no_skip = 1, time_with_skip = 2 };

}  // namespace tolvanne
