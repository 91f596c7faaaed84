#pragma once
#include <cstdint>

namespace tolvanne {

// The five start-up stages, run in this order.
enum class LoadingStage : std::int32_t {
    Primary = 0,
    Secondary = 1,
    Tertiary = 2,
    Quaternary = 3,
    Quinary = 4
};

}  // namespace tolvanne
