#pragma once
#include <cstdint>

namespace tolvanne {

// Where an item placed by a spawn came from. Chest is declared for listeners and never sent.
enum class SpawnSource : std::int32_t { Slot = 0, Inventory = 1, Storage = 2, Undo = 3, Chest = 4 };

}  // namespace tolvanne
