#pragma once
#include <cstdint>

namespace tolvanne {

// Unlocked: a normal cell; Immovable: the item shows but stays in place; Hidden: the item is covered
// until a merge next to it reveals it.
enum class SlotState : std::int32_t { Unlocked = 0, Immovable = 1, Hidden = 2 };

}  // namespace tolvanne
