/*
 * Turns a reward into the short text that analytics lists, choosing the label by reward type and,
 * for currencies, by currency.
 */
#include "board/model/RewardItem.h"

#include <algorithm>
#include <cctype>

namespace tolvanne {

namespace {
std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
}  // namespace

std::string RewardItem::ToString() const {
    const std::string count = std::to_string(amount);
    switch (type) {
        case RewardType::PetToken:
            return Lower(tolvanne::ToString(petToken)) + ":" + count;
        case RewardType::InfinityEnergy:
            return "infinity_energy:" + count;
        case RewardType::Currency:
            switch (currencyType) {
                case CurrencyType::Energy:
                    return "energy:" + count;
                case CurrencyType::Gems:
                    return "gem:" + count;
                case CurrencyType::PetTicket:
                    return "ticket:" + count;
                // Other currencies use their enum name in lower case.
                default:
                    return Lower(tolvanne::ToString(currencyType)) + ":" + count;
            }
        case RewardType::BoardItem:
        case RewardType::Furniture:
        case RewardType::Cloth:
            // Leaves the switch for the tree and level form below, which drops the amount: item
            // (3, 2) gives "3:2" for one or for five.
            break;
    }
    return std::to_string(itemDefinition.x) + ":" + std::to_string(itemDefinition.y);
}

}  // namespace tolvanne
