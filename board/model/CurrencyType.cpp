/*
 * Turns a currency into its name, or into its number when no enumerator matches.
 */
#include "board/model/CurrencyType.h"

namespace tolvanne {

std::string ToString(CurrencyType type) {
    // Second names cannot be added as cases: BoardResource equals Energy and would be a duplicate
    // label.
    switch (type) {
        case CurrencyType::None:
            return "None";
        case CurrencyType::Energy:
            return "Energy";
        case CurrencyType::Coins:
            return "Coins";
        case CurrencyType::Gems:
            return "Gems";
        case CurrencyType::PetTicket:
            return "PetTicket";
        case CurrencyType::Piggy:
            return "Piggy";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace tolvanne
