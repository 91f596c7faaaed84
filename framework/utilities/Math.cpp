/*
 * Draws random integers from one generator that all callers share, so each draw advances the
 * sequence for the others.
 */
#include "framework/utilities/Math.h"

#include <chrono>
#include <string>

#include "engine/diag/Debug.h"

namespace tolvanne {

std::mt19937& Math::globalRandom() {
    // Seeded from the clock on the first call only, so sequences differ between runs.
    static std::mt19937 rng(static_cast<std::mt19937::result_type>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    return rng;
}

int Math::RandomRange(int min, int max) {
    if (max <= min) {
        if (max < min)
            engine::Debug::LogWarning("[Math] RandomRange(" + std::to_string(min) + ", " +
                                      std::to_string(max) + ") has an empty range; returning the minimum");
        return min;
    }
    // The distribution includes both ends, hence max - 1: a range of 0 to 3 yields 0, 1 or 2.
    std::uniform_int_distribution<long long> d(min, static_cast<long long>(max) - 1);
    return static_cast<int>(d(globalRandom()));
}

}  // namespace tolvanne
