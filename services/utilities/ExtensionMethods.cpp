/*
 * Draws uniform indices from one generator that a mutex lets threads share; a count below two
 * gives 0 undrawn.
 */
#include "services/utilities/ExtensionMethods.h"

namespace Palvorn::Utilities {

int ExtensionMethods::NextRandom(int count) {
    if (count <= 1) return 0;
    static std::mutex mutex;
    static std::mt19937 generator{std::random_device{}()};
    std::lock_guard lock(mutex);
    return std::uniform_int_distribution<int>(0, count - 1)(generator);
}

}  // namespace Palvorn::Utilities
