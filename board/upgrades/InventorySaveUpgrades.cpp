/*
 * Renumbers the items of the reward stack in place, so their order is kept; an unreadable record
 * is not written back.
 */
#include "board/upgrades/InventorySaveUpgrades.h"

#include "board/upgrades/SaveLoadCompatibilityUtility.h"

namespace tolvanne {

void InventorySaveUpgrades::CloudFrom1(SaveLoadCompatibilityUtility& utility) {
    CloudDataV1 record;
    if (!utility.ReadWorkspace(record)) return;
    for (Vector2i& item : record.items) item = utility.MigrateV1(item);
    utility.WriteWorkspace(record);
}

}  // namespace tolvanne
