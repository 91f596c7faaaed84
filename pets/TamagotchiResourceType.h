#pragma once
#include <cstdint>
#include <string>

namespace tolvanne {

// The pet's resources; the values are stored in rewards and records.
enum class TamagotchiResourceType : std::int32_t { Food = 1, Toy = 2, Heart = 3 };

// The enumerator's name ("Food"); the number for a value without one.
std::string ToString(TamagotchiResourceType type);

}  // namespace tolvanne
