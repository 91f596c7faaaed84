#pragma once
#include <cstdint>

namespace tolvanne {

// Merge fever, until the live events exist: no points are ever gained.
class MergeFeverController {
public:
    // Points gained since they were last added to the fever total.
    static inline std::int32_t currentSessionScore = 0;
};

}  // namespace tolvanne
