#include "game/adapters/GameSaveModules.h"

#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "framework/save/SaveLoadProxy.h"

namespace tolvanne {

const std::vector<GameSaveModules::Row>& GameSaveModules::Table() {
    // Rows are added with the modules; see the README's save-module table.
    static const std::vector<Row> table = {
        // The wallet before the board: the board's energy rules read the balances.
        {"EconomyController", Kind::Local, 110, 90, true},
        {"EconomyController", Kind::Cloud, 111, 90, true},
        {"GameplayController", Kind::Local, 100, 50, true},
        {"GameplayController", Kind::Cloud, 101, 50, true},
        {"BubbleController", Kind::Local, 120, 40, true},      // the daily bubble quota
        {"MetaMapController", Kind::Cloud, 231, 85, true},     // building levels, read before experience
        {"ExperienceController", Kind::Cloud, 141, 80, true},  // experience beside the player level
        {"InventoryController", Kind::Cloud, 131, 45, true},   // the reward inventory's stack
        {"AdsInitializer", Kind::Cloud, 151, 20, true},        // the ads switches and rewarded caps
        {"IAPController", Kind::Cloud, 161, 20, true},         // the purchases made
        // The orders after the board: their restore checks the board's items.
        {"TasksController", Kind::Cloud, 171, 30, true},
        {"TaskViewController", Kind::Local, 175, 30, true},    // the portrait of each order shown
        {"TutorialController", Kind::Cloud, 181, 10, true},    // the tutorial's position and done steps
        {"SFXController", Kind::Local, 31, 0, true},           // sound volumes per type
        {"VibrationsController", Kind::Local, 32, 0, true},    // the haptics switch
        {"PlayDaysController", Kind::Cloud, 201, 0, true},     // play days, sessions, orders, merges
        {"DailyPushNotification", Kind::Cloud, 211, 0, true},  // the come-back reminder's anchor
        {"RateUsController", Kind::Cloud, 221, 0, true},       // whether the player rated
        {"StorageController", Kind::Cloud, 191, 0, true},      // rewarded ads towards the next storage slot
    };
    return table;
}

SaveLoadProxy* GameSaveModules::Attach(engine::GameObject* go, std::string_view module) {
    SaveLoadProxy* proxy = nullptr;
    for (const Row& row : Table()) {
        if (module != row.module) continue;
        if (!proxy) proxy = go->AddComponent<SaveLoadProxy>();
        (row.kind == Kind::Local ? proxy->saveClientIDLocal : proxy->saveClientIDCloud) = row.id;
        proxy->priority = row.priority;
        proxy->loadOnStart = row.loadOnStart;
    }
    if (!proxy) engine::Debug::LogError("[SaveLoader] No save-module row for " + std::string(module));
    return proxy;
}

}  // namespace tolvanne
