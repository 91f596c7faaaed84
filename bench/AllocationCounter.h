#pragma once
#include <cstdint>

namespace bench {
// Heap allocations (operator new) made by the process so far.
std::uint64_t AllocationCount();
}  // namespace bench
