/*
 * Carries one character's picture and unlock level as a JSON record.
 */
#pragma once
#include <cstdint>
#include <string>

#include "engine/io/JsonRecord.h"

namespace tolvanne {

// An order giver.
struct CharacterData {
    std::string characterSprite;  // sprite name
    bool isFemale = false;
    // Inclusive: a character with 5 here can be drawn from level 5 on.
    std::int32_t minimumRequiredLevel = 0;
    std::int32_t index = 0;
    TOLVANNE_RECORD(CharacterData, characterSprite, isFemale, minimumRequiredLevel, index)
};

}  // namespace tolvanne
