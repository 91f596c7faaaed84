/*
 * Turns a pet resource into text for display or logging.
 */
#include "pets/TamagotchiResourceType.h"

namespace tolvanne {

std::string ToString(TamagotchiResourceType type) {
    switch (type) {
        case TamagotchiResourceType::Food:
            return "Food";
        case TamagotchiResourceType::Toy:
            return "Toy";
        case TamagotchiResourceType::Heart:
            return "Heart";
    }
    // A number outside the enum ends up here, so 7 becomes "7".
    return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace tolvanne
