#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "board/model/RewardItem.h"

namespace tolvanne {

// Reads reward strings: entries separated by ";", fields by ":", nothing trimmed. The first field
// picks the kind: "energy", "gem", "coin", "ticket" (a currency and its amount), "infinity_energy"
// (seconds of infinite energy), anything else a board item "tree:level[:count]". An entry of one
// field is ignored; one whose number is not a decimal 32-bit integer is skipped with a warning.
class StringToItem {
public:
    struct Entry {
        RewardItem reward;
        std::string icon;  // the name looked up in the sprite database
    };

    // One reward per accepted entry, in entry order; each reward's sprite is the database's
    // sprite for its icon name (the default sprite's name for an unknown one).
    static std::vector<RewardItem> ReturnItemList(std::string_view rewards);
    // The same, with the icon names.
    static std::vector<Entry> ReadEntries(std::string_view rewards);
};

}  // namespace tolvanne
