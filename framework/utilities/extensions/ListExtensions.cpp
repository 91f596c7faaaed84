/*
 * Seeds one generator from the clock on first use and returns that same one ever after.
 */
#include "framework/utilities/extensions/ListExtensions.h"

#include <chrono>

namespace tolvanne {

std::mt19937& ListExtensions::rng() {
    static std::mt19937 generator(static_cast<std::mt19937::result_type>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    return generator;
}

}  // namespace tolvanne
