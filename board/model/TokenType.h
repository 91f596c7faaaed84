#pragma once
#include <cstdint>

namespace tolvanne {

// Kinds of free speed-up token.
enum class TokenType : std::int32_t { Spawner = 0, Chest = 1 };

}  // namespace tolvanne
