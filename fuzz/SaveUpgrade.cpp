// Stored records through the save-data upgrades: records come from the backend account, which
// another device or an edited save can write. The first byte picks a step, the rest is the record
// text. No input crashes or reads out of range; a step either keeps the text or writes JSON, and
// a second pass of the same step over its own output changes nothing.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/ItemTree.h"
#include "board/upgrades/SaveLoadCompatibilityUtility.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "meta/MapConfig.h"

namespace {

using tolvanne::SaveLoadCompatibilityUtility;

struct Step {
    const char* module;
    bool local;
    int from;
};

constexpr Step kSteps[] = {{"GameplayController", true, 1},       {"GameplayController", true, 2},
                           {"GameplayController", false, 1},      {"InventoryController", false, 1},
                           {"ItemDiscoveryController", false, 0}, {"ItemDiscoveryController", false, 1},
                           {"FlashSaleController", false, 1},     {"TasksController", false, 1},
                           {"MetaMapController", false, 3}};

// The scene's component with 38 trees of 13 levels and three maps, made once.
void EnsureScene() {
    static const bool once = [] {
        static engine::Engine e;
        auto* settings = e.CreateAsset<tolvanne::GameplayConfigurableSettings>("Design");
        for (int t = 0; t < 38; ++t) {
            tolvanne::ItemTree tree;
            tree.treeID = t;
            for (int l = 0; l < 13; ++l) {
                tolvanne::Entity level;
                level.TreeID = t;
                level.NodeID = l;
                level.LimitedSpawnUses = l;
                level.MaxAvailableItemsToSpawn = 10 + l;
                tree.itemSettings.push_back(level);
            }
            settings->itemTrees.push_back(tree);
        }
        for (int m = 0; m < 3; ++m) {
            auto map = std::make_shared<tolvanne::MapConfig>();
            map->questBatches.resize(static_cast<std::size_t>(m + 1));
            settings->preloadedMaps.push_back(map);
        }
        engine::GameObject::Create("SaveLoadCompatibilityUtility")
            ->AddComponent<SaveLoadCompatibilityUtility>()
            ->configurableSettings = settings;
        return true;
    }();
    (void)once;
}

std::string Run(const Step& step, std::string text) {
    if (step.local)
        SaveLoadCompatibilityUtility::SaveUpgradeLocal(step.module, step.from, step.from + 1, text);
    else
        SaveLoadCompatibilityUtility::SaveUpgradeCloud(step.module, step.from, step.from + 1, text);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    EnsureScene();
    if (size == 0) return 0;
    const Step& step = kSteps[data[0] % (sizeof(kSteps) / sizeof(kSteps[0]))];
    const std::string text(fuzzing::Text(data + 1, size - 1));
    const std::string once = Run(step, text);
    if (once == text) return 0;
    fuzzing::Check(nlohmann::json::accept(once),
                   std::string(step.module) + " wrote text that is not JSON:\n" + once);
    const std::string twice = Run(step, once);
    fuzzing::Check(twice == once,
                   std::string(step.module) + " changed its own output:\n" + once + "\n" + twice);
    return 0;
}
