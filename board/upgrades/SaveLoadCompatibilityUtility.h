#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/io/JsonRecord.h"
#include "framework/utilities/grid/Vector2i.h"

namespace tolvanne {

class GameplayConfigurableSettings;

// Upgrades stored records written by older releases. A module passes its record text here with
// the record's version and its own current version; the module's steps run one version after the
// other over the text and the module reads the result as a record of its current layout. Steps
// are keyed by the module's type name ("GameplayController", "InventoryController", ...).
class SaveLoadCompatibilityUtility : public engine::Component {
public:
    // One upgrade step: reads `currentWorkspace` as the older layout and writes its result back.
    using Step = std::function<void(SaveLoadCompatibilityUtility&)>;
    // version upgraded from -> step
    using StepsByVersion = std::map<int, Step>;
    // module type name -> its steps
    using StepTable = std::map<std::string, StepsByVersion, std::less<>>;

    // Editor fields.
    engine::Ref<GameplayConfigurableSettings> configurableSettings;  // item trees, templates, maps

    // The record text a step reads and replaces; empty outside an upgrade.
    std::string currentWorkspace;
    // Item references that moved between trees in version 1 (old -> new).
    std::unordered_map<Vector2i, Vector2i> itemTreesMigratedV1;

    SaveLoadCompatibilityUtility();

    static SaveLoadCompatibilityUtility* instance() { return instance_.get(); }

    // Runs the module's cloud (local) steps for every version from `upgradeFromVersion` up to
    // `upgradeToVersion` - 1 over `data`; unchanged when from >= to or the module has no steps.
    static void SaveUpgradeCloud(std::string_view moduleType, int upgradeFromVersion, int upgradeToVersion,
                                 std::string& data);
    static void SaveUpgradeLocal(std::string_view moduleType, int upgradeFromVersion, int upgradeToVersion,
                                 std::string& data);

    // The same, keyed by T's unqualified type name.
    template <class T>
    static void SaveUpgradeCloud(int upgradeFromVersion, int upgradeToVersion, std::string& data) {
        SaveUpgradeCloud(ModuleTypeName(typeid(T)), upgradeFromVersion, upgradeToVersion, data);
    }
    template <class T>
    static void SaveUpgradeLocal(int upgradeFromVersion, int upgradeToVersion, std::string& data) {
        SaveUpgradeLocal(ModuleTypeName(typeid(T)), upgradeFromVersion, upgradeToVersion, data);
    }

    // The registered steps, built on first use.
    static const StepTable& saveUpgradeProceduresCloud();
    static const StepTable& saveUpgradeProceduresLocal();

    // `type`'s name without its namespaces ("tolvanne::InventoryController" -> "InventoryController").
    static std::string ModuleTypeName(const std::type_info& type);
    // The table's value for an item reference it has as a key; the reference itself otherwise.
    Vector2i MigrateV1(Vector2i item) const;

    // The module whose record is being upgraded; empty outside an upgrade.
    const std::string& currentModuleType() const { return currentModuleType_; }
    // Reads `currentWorkspace` as the layout; false, with an error line, when the text does not read
    // as one (the text then stays as it was).
    template <engine::json::Record Layout>
    bool ReadWorkspace(Layout& layout) const {
        auto read = engine::json::FromJson<Layout>(currentWorkspace);
        if (!read) {
            LogRecordKept("the text does not read as the record: " + read.error());
            return false;
        }
        layout = std::move(read.value);
        return true;
    }
    template <class Layout>
    void WriteWorkspace(const Layout& layout) {
        currentWorkspace = engine::json::ToJson(layout);
    }
    // "[SaveUpgrade] <module> :: <why>; the record stays as it was" (an error).
    void LogRecordKept(std::string_view why) const;
    // "[SaveUpgrade] <module> :: <what>; it stays as it was" (a warning: one entry is left alone).
    void LogEntryKept(std::string_view what) const;
    // "[SaveUpgrade] <module> :: <what>" (a warning).
    void LogNotice(std::string_view what) const;

    void Awake() override;
    void OnDestroy() override;

private:
    static void Upgrade(const StepTable& table, std::string_view moduleType, int upgradeFromVersion,
                        int upgradeToVersion, std::string& data);

    static inline engine::Ref<SaveLoadCompatibilityUtility> instance_;
    std::string currentModuleType_;
};

}  // namespace tolvanne
