#pragma once
#include <cstdint>
#include <string>

#include "board/model/CurrencyType.h"
#include "board/model/RewardType.h"
#include "board/model/Vector2iRecord.h"
#include "engine/io/JsonRecord.h"
#include "framework/utilities/grid/Vector2i.h"
#include "pets/TamagotchiResourceType.h"

namespace tolvanne {

// One reward: a currency amount, an item (tree, level), or a pet resource.
class RewardItem {
public:
    RewardType type = RewardType::Currency;
    CurrencyType currencyType = CurrencyType::None;
    TamagotchiResourceType petToken = TamagotchiResourceType::Food;
    std::string sprite;  // filled by whoever builds the reward
    Vector2i itemDefinition;
    std::int32_t amount = 0;

    TOLVANNE_RECORD(RewardItem, type, currencyType, petToken, sprite, itemDefinition, amount)

    RewardItem() = default;
    RewardItem(RewardType type_, CurrencyType currencyType_, Vector2i itemDefinition_, std::int32_t amount_)
        : type(type_), currencyType(currencyType_), itemDefinition(itemDefinition_), amount(amount_) {}

    void SetPetTokenType(TamagotchiResourceType token) {
        type = RewardType::PetToken;
        petToken = token;
    }

    // The form analytics lists rewards in: "coins:5", "gem:5", "food:3", "3:2".
    std::string ToString() const;
};

}  // namespace tolvanne
