/*
 * Brings a module's stored record text up to the version the module reads, one version at a time.
 * Two static tables map a module's type name and a starting version to a step; Upgrade finds the
 * module, copies the text into the scene component's workspace, runs the step and moves the result
 * back out. The steps share that single workspace, module name and item table, so one upgrade must
 * not start another, and the component has to be awake before a module with steps reads an older
 * record.
 */
#include "board/upgrades/SaveLoadCompatibilityUtility.h"

#include "board/upgrades/BoardSaveUpgrades.h"
#include "board/upgrades/FlashSaleSaveUpgrades.h"
#include "board/upgrades/InventorySaveUpgrades.h"
#include "board/upgrades/ItemDiscoverySaveUpgrades.h"
#include "board/upgrades/MetaMapSaveUpgrades.h"
#include "board/upgrades/OrdersSaveUpgrades.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "framework/utilities/singletons/Singleton.h"

namespace tolvanne {

SaveLoadCompatibilityUtility::SaveLoadCompatibilityUtility() {
    // Several old items share a new one ({12, 7} and {12, 10} both become {22, 2}), so the move
    // cannot be reversed. No new reference is itself a key, so migrating an item twice gives the
    // same result as once.
    itemTreesMigratedV1 = {
        {{12, 7}, {22, 2}},  {{12, 8}, {22, 0}}, {{12, 9}, {22, 1}}, {{12, 10}, {22, 2}}, {{12, 11}, {22, 2}},
        {{12, 12}, {22, 2}}, {{13, 5}, {35, 0}}, {{13, 6}, {35, 0}}, {{13, 7}, {36, 0}},  {{13, 8}, {37, 0}},
        {{18, 0}, {24, 0}},  {{18, 1}, {25, 0}}, {{18, 2}, {26, 0}}, {{18, 3}, {27, 0}},  {{18, 4}, {28, 0}},
        {{18, 5}, {29, 0}},  {{18, 6}, {30, 0}},
    };
}

void SaveLoadCompatibilityUtility::Awake() {
    // The latest component wins and the earlier one's whole object goes. OnDestroy compares before
    // it clears, so the new instance survives even if the old one is torn down later.
    SaveLoadCompatibilityUtility* earlier = instance_.get();
    if (earlier && earlier != this) engine::Object::Destroy(earlier->gameObject());
    instance_.reset(this);
}

void SaveLoadCompatibilityUtility::OnDestroy() {
    if (instance_.get() == this) instance_.reset();
}

Vector2i SaveLoadCompatibilityUtility::MigrateV1(Vector2i item) const {
    // A single lookup: {18, 3} becomes {27, 0}, while an item such as {5, 3}, which is no key,
    // comes back unchanged.
    const auto found = itemTreesMigratedV1.find(item);
    return found == itemTreesMigratedV1.end() ? item : found->second;
}

void SaveLoadCompatibilityUtility::LogRecordKept(std::string_view why) const {
    engine::Debug::LogError("[SaveUpgrade] " + currentModuleType_ + " :: " + std::string(why) +
                            "; the record stays as it was");
}

void SaveLoadCompatibilityUtility::LogNotice(std::string_view what) const {
    engine::Debug::LogWarning("[SaveUpgrade] " + currentModuleType_ + " :: " + std::string(what));
}

void SaveLoadCompatibilityUtility::LogEntryKept(std::string_view what) const {
    engine::Debug::LogWarning("[SaveUpgrade] " + currentModuleType_ + " :: " + std::string(what) +
                              "; it stays as it was");
}

std::string SaveLoadCompatibilityUtility::ModuleTypeName(const std::type_info& type) {
    std::string name = detail::FullTypeName(type);
    const auto scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

// One line per module: its type name and its steps by the version they upgrade from.
const SaveLoadCompatibilityUtility::StepTable& SaveLoadCompatibilityUtility::saveUpgradeProceduresCloud() {
    // Keys must match the unqualified type name exactly, since a module that is not found is
    // passed over without a message. MetaMapController has a step from version 3 only, so its
    // older records go through the earlier versions untouched.
    static const StepTable table{
        {"GameplayController", {{1, &BoardSaveUpgrades::CloudFrom1}}},
        {"InventoryController", {{1, &InventorySaveUpgrades::CloudFrom1}}},
        {"ItemDiscoveryController",
         {{0, &ItemDiscoverySaveUpgrades::CloudFrom0}, {1, &ItemDiscoverySaveUpgrades::CloudFrom1}}},
        {"FlashSaleController", {{1, &FlashSaleSaveUpgrades::CloudFrom1}}},
        {"TasksController", {{1, &OrdersSaveUpgrades::CloudFrom1}}},
        {"MetaMapController", {{3, &MetaMapSaveUpgrades::CloudFrom3}}},
    };
    return table;
}

const SaveLoadCompatibilityUtility::StepTable& SaveLoadCompatibilityUtility::saveUpgradeProceduresLocal() {
    // The two board steps chain: a record taken from 1 to 3 runs LocalFrom1, then LocalFrom2 on
    // its result.
    static const StepTable table{
        {"GameplayController", {{1, &BoardSaveUpgrades::LocalFrom1}, {2, &BoardSaveUpgrades::LocalFrom2}}},
    };
    return table;
}

void SaveLoadCompatibilityUtility::SaveUpgradeCloud(std::string_view moduleType, int upgradeFromVersion,
                                                    int upgradeToVersion, std::string& data) {
    Upgrade(saveUpgradeProceduresCloud(), moduleType, upgradeFromVersion, upgradeToVersion, data);
}

void SaveLoadCompatibilityUtility::SaveUpgradeLocal(std::string_view moduleType, int upgradeFromVersion,
                                                    int upgradeToVersion, std::string& data) {
    Upgrade(saveUpgradeProceduresLocal(), moduleType, upgradeFromVersion, upgradeToVersion, data);
}

void SaveLoadCompatibilityUtility::Upgrade(const StepTable& table, std::string_view moduleType,
                                           int upgradeFromVersion, int upgradeToVersion, std::string& data) {
    if (upgradeFromVersion >= upgradeToVersion) return;
    const auto steps = table.find(moduleType);
    if (steps == table.end()) return;
    // Fetched once but tested only when a step is due, so a missing component gives no error for a
    // range without steps.
    SaveLoadCompatibilityUtility* self = instance_.get();
    for (int version = upgradeFromVersion; version < upgradeToVersion; ++version) {
        const auto step = steps->second.find(version);
        // A version without a step changes nothing, and the text goes on to the next one.
        if (step == steps->second.end()) continue;
        if (!self) {
            // The steps read the item table and the settings of the scene's component.
            engine::Debug::LogError(
                "[SaveUpgrade] No SaveLoadCompatibilityUtility in the scene: the record of type " +
                std::string(moduleType) + " stays at version " + std::to_string(version));
            return;
        }
        // A copy, so `data` keeps the old text until the step returns. A step that gives up leaves
        // the workspace alone, and the same text comes back.
        self->currentWorkspace = data;
        self->currentModuleType_ = moduleType;
        engine::Debug::Log("[SaveUpgrade] Starting save upgrade procedure for type " +
                           std::string(moduleType) + " :: version " + std::to_string(version));
        step->second(*self);
        data = std::move(self->currentWorkspace);
        // A moved-from string has no promised content, so it is emptied explicitly.
        self->currentWorkspace.clear();
        self->currentModuleType_.clear();
    }
}

}  // namespace tolvanne
