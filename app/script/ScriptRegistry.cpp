/*
 * Builds the table of script verbs and finds the entry for a line. Each family adds its entries
 * while the single instance is being built; afterwards the instance is const and only looked up.
 * The map owns the entries, and the order list points into its nodes, which stay in place when
 * more are inserted or the map is moved.
 */
#include "app/script/ScriptRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "app/script/AdsCommands.h"
#include "app/script/AssetsCommands.h"
#include "app/script/BoardCommands.h"
#include "app/script/BoardViewCommands.h"
#include "app/script/BridgesCommands.h"
#include "app/script/CanvasCommands.h"
#include "app/script/DeviceCommands.h"
#include "app/script/DumpCommands.h"
#include "app/script/GameCommands.h"
#include "app/script/InventoryCommands.h"
#include "app/script/MetaCommands.h"
#include "app/script/OrdersCommands.h"
#include "app/script/PointerCommands.h"
#include "app/script/QuestCommands.h"
#include "app/script/ScriptHost.h"
#include "app/script/ServerCommands.h"
#include "app/script/StorageCommands.h"
#include "app/script/TimeCommands.h"
#include "app/script/TutorialCommands.h"
#include "framework/save/SaveLoadManager.h"

namespace tolvanne::host {

const ScriptRegistry& ScriptRegistry::Instance() {
    // Built on first use from an explicit list: no family depends on the order of static start-up.
    static const ScriptRegistry registry = [] {
        ScriptRegistry r;
        // The order of these calls is the order in which entries() lists the commands; lookups do
        // not depend on it.
        RegisterTimeCommands(r);
        RegisterPointerCommands(r);
        RegisterDeviceCommands(r);
        RegisterDumpCommands(r);
        RegisterServerCommands(r);
        RegisterBridgesCommands(r);
        RegisterAssetsCommands(r);
        RegisterBoardCommands(r);
        RegisterBoardViewCommands(r);
        RegisterCanvasCommands(r);
        RegisterInventoryCommands(r);
        RegisterMetaCommands(r);
        RegisterQuestCommands(r);
        RegisterOrdersCommands(r);
        RegisterStorageCommands(r);
        RegisterTutorialCommands(r);
        RegisterAdsCommands(r);
        RegisterGameCommands(r);
        return r;
    }();
    return registry;
}

void ScriptRegistry::Add(ScriptEntry entry) {
    // The verb is copied first because emplace may consume the moved entry even when the key is
    // taken, and the message below still needs the name.
    const std::string verb = entry.verb;
    const auto [it, added] = byVerb_.emplace(verb, std::move(entry));
    if (!added) {
        std::fprintf(stderr, "tolvanne: the script verb '%s' is registered twice\n", verb.c_str());
        std::abort();
    }
    order_.push_back(&it->second);
}

void ScriptRegistry::AddDump(const std::string& verb, const std::string& key,
                             std::function<nlohmann::json(ScriptHost&)> dump,
                             std::vector<std::string> readme) {
    // The verb's second word is the one argument counted here, so a dump verb must be two words:
    // `dump quests` passes, `dump quests x` fails.
    Add({verb, std::move(readme), [](const ScriptLine& in, ScriptCommand&) { return in.ArgCount(1); },
         [key, dump = std::move(dump)](ScriptHost& host, const ScriptCommand&) {
             // Saves are written off the frame: a dump sees the store as a stopped game leaves it.
             SaveLoadManager::WaitForStoredSnapshots();
             host.WriteLine(nlohmann::json{{key, dump(host)}});
             return true;
         },
         nullptr});
}

const ScriptEntry* ScriptRegistry::Find(const std::vector<std::string>& words) const {
    if (words.empty()) return nullptr;
    // `dump quests` matches as a pair. `wait 5` finds no pair and falls back to `wait`, and an
    // unknown dump falls back to a plain `dump` entry if there is one.
    if (words.size() >= 2)
        if (const auto it = byVerb_.find(words[0] + " " + words[1]); it != byVerb_.end()) return &it->second;
    const auto it = byVerb_.find(words[0]);
    return it == byVerb_.end() ? nullptr : &it->second;
}

}  // namespace tolvanne::host
