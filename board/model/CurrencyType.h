#pragma once
#include <cstdint>
#include <string>

namespace tolvanne {

// Stored in records and compared as numbers: the values are fixed. BoardResource, MetaResource and
// Diamonds are second names of Energy, Coins and Gems; Piggy is 3 although it came last.
enum class CurrencyType : std::int32_t {
    None = -1,
    Energy = 0,
    Coins = 1,
    Gems = 2,
    PetTicket = 4,
    BoardResource = 0,
    MetaResource = 1,
    Diamonds = 2,
    Piggy = 3,
};

// The first name of the value ("Energy", "Coins", ...); the number for a value without one.
std::string ToString(CurrencyType type);

}  // namespace tolvanne
