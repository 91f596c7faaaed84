#include "board/upgrades/SaveLoadCompatibilityUtility.h"

#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "framework/utilities/singletons/Singleton.h"

namespace tolvanne {

SaveLoadCompatibilityUtility::SaveLoadCompatibilityUtility() {
    itemTreesMigratedV1 = {
        {{12, 7}, {22, 2}},  {{12, 8}, {22, 0}}, {{12, 9}, {22, 1}}, {{12, 10}, {22, 2}}, {{12, 11}, {22, 2}},
        {{12, 12}, {22, 2}}, {{13, 5}, {35, 0}}, {{13, 6}, {35, 0}}, {{13, 7}, {36, 0}},  {{13, 8}, {37, 0}},
        {{18, 0}, {24, 0}},  {{18, 1}, {25, 0}}, {{18, 2}, {26, 0}}, {{18, 3}, {27, 0}},  {{18, 4}, {28, 0}},
        {{18, 5}, {29, 0}},  {{18, 6}, {30, 0}},
    };
}

void SaveLoadCompatibilityUtility::Awake() {
    SaveLoadCompatibilityUtility* earlier = instance_.get();
    if (earlier && earlier != this) engine::Object::Destroy(earlier->gameObject());
    instance_.reset(this);
}

void SaveLoadCompatibilityUtility::OnDestroy() {
    if (instance_.get() == this) instance_.reset();
}

Vector2i SaveLoadCompatibilityUtility::MigrateV1(Vector2i item) const {
    const auto found = itemTreesMigratedV1.find(item);
    return found == itemTreesMigratedV1.end() ? item : found->second;
}

std::string SaveLoadCompatibilityUtility::ModuleTypeName(const std::type_info& type) {
    std::string name = detail::FullTypeName(type);
    const auto scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

const SaveLoadCompatibilityUtility::StepTable& SaveLoadCompatibilityUtility::saveUpgradeProceduresCloud() {
    static const StepTable table{};
    return table;
}

const SaveLoadCompatibilityUtility::StepTable& SaveLoadCompatibilityUtility::saveUpgradeProceduresLocal() {
    static const StepTable table{};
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
    SaveLoadCompatibilityUtility* self = instance_.get();
    for (int version = upgradeFromVersion; version < upgradeToVersion; ++version) {
        const auto step = steps->second.find(version);
        if (step == steps->second.end()) continue;
        if (!self) {
            // The steps read the item table and the settings of the scene's component.
            engine::Debug::LogError(
                "[SaveUpgrade] No SaveLoadCompatibilityUtility in the scene: the record of type " +
                std::string(moduleType) + " stays at version " + std::to_string(version));
            return;
        }
        self->currentWorkspace = data;
        engine::Debug::Log("[SaveUpgrade] Starting save upgrade procedure for type " +
                           std::string(moduleType) + " :: version " + std::to_string(version));
        step->second(*self);
        data = std::move(self->currentWorkspace);
        self->currentWorkspace.clear();
    }
}

}  // namespace tolvanne
