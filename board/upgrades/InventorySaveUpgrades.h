#pragma once
#include <vector>

#include "board/model/Vector2iRecord.h"
#include "engine/io/JsonRecord.h"
#include "framework/utilities/grid/Vector2i.h"

namespace tolvanne {

class SaveLoadCompatibilityUtility;

// The reward inventory's upgrade step and the older record layout it reads and writes.
class InventorySaveUpgrades {
public:
    // The record of version 1: the stack, top first; no version field.
    struct CloudDataV1 {
        std::vector<Vector2i> items;
        TOLVANNE_RECORD(CloudDataV1, items)
    };

    // Every item moves to its new tree.
    static void CloudFrom1(SaveLoadCompatibilityUtility& utility);
};

}  // namespace tolvanne
