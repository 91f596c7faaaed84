#pragma once
#include <string>
#include <string_view>

#include "board/upgrades/SaveLoadCompatibilityUtility.h"
#include "engine/core/Component.h"

namespace tolvanne {

// Forwards the record upgrades to the save-data upgrades, for modules outside the board that read
// their own records (the orders, the ads state). Static: a module upgrades its record while it
// reads it, with no proxy wired yet.
class SaveLoadCompatibilityProxy : public engine::Component {
public:
    // Runs the module's cloud (local) steps from `upgradeFromVersion` up to `upgradeToVersion` - 1
    // over `data`.
    static void SaveUpgradeCloud(std::string_view moduleType, int upgradeFromVersion, int upgradeToVersion,
                                 std::string& data) {
        SaveLoadCompatibilityUtility::SaveUpgradeCloud(moduleType, upgradeFromVersion, upgradeToVersion,
                                                       data);
    }
    static void SaveUpgradeLocal(std::string_view moduleType, int upgradeFromVersion, int upgradeToVersion,
                                 std::string& data) {
        SaveLoadCompatibilityUtility::SaveUpgradeLocal(moduleType, upgradeFromVersion, upgradeToVersion,
                                                       data);
    }

    std::string typeName() const override { return "SaveLoadCompatibilityProxy"; }
};

}  // namespace tolvanne
