/*
 * Reports the save system and the startup of the remote configuration, and lets a script trigger
 * save actions. DumpSave sets the module table beside the modules actually registered, and the
 * snapshots held by the manager beside those stored in the preferences, so that differences can be
 * seen. DumpRemoteConfigStartup describes the provider, living or gone, and then the configuration
 * assets. Both need a current engine, which they use without a null check.
 */
#include "app/dumps/SaveDump.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/io/PlayerPrefs.h"
#include "framework/remoteconfig/FirebaseRemoteConfigManager.h"
#include "framework/remoteconfig/RemoteConfigController.h"
#include "framework/save/SaveLoadManager.h"
#include "game/adapters/GameAssets.h"
#include "game/adapters/GameSaveModules.h"

namespace tolvanne::host {

namespace {

nlohmann::json Records(const SaveLoadManager::SerializedData& snapshot) {
    nlohmann::json records = nlohmann::json::object();
    // Shows the size of each module's data and not its content. The id becomes a string because
    // JSON keys are strings, and if an id occurs twice the later record replaces the earlier.
    for (const auto& r : snapshot.moduleSaveData) records[std::to_string(r.moduleID)] = r.data.size();
    return {{"timestamp", snapshot.timestamp}, {"records", records}};
}

// Three outcomes are kept apart: null when the key is absent, "unreadable" when text is there but
// can't be parsed into a snapshot, and the record sizes when it can.
nlohmann::json Stored(const char* key) {
    if (!engine::PlayerPrefs::HasKey(key)) return nullptr;
    const auto snapshot = SaveLoadManager::ReadSnapshot(engine::PlayerPrefs::GetString(key));
    if (!snapshot) return "unreadable";
    return Records(*snapshot);
}

template <class Data>
nlohmann::json Modules(const std::vector<Data>& table) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& m : table)
        out.push_back({{"id", m.ID}, {"priority", m.Priority}, {"loadOnStart", m.LoadOnStart}});
    return out;
}

const char* StateName(FirebaseRemoteConfigManager::State s) {
    switch (s) {
        case FirebaseRemoteConfigManager::State::NotInitialized:
            return "not initialized";
        case FirebaseRemoteConfigManager::State::Fetching:
            return "fetching";
        case FirebaseRemoteConfigManager::State::Initialized:
            return "initialized";
    }
    // Reached if the value matches none of the cases. With no default in the switch, compilers can
    // warn when a new state isn't handled.
    return "?";
}

}  // namespace

nlohmann::json DumpSave() {
    nlohmann::json table = nlohmann::json::array();
    for (const auto& row : GameSaveModules::Table())
        table.push_back({{"module", row.module},
                         {"kind", row.kind == GameSaveModules::Kind::Local ? "local" : "cloud"},
                         {"id", row.id},
                         {"priority", row.priority},
                         {"loadOnStart", row.loadOnStart}});
    // The order decides: a block is reported even if the initial save has been loaded, and "open"
    // requires both that nothing blocks saving and that the load is done.
    const char* saving = SaveLoadManager::SavingBlocked()       ? "blocked"
                         : SaveLoadManager::InitialSaveLoaded() ? "open"
                                                                : "waiting for the rebuild";
    const float last = SaveLoadManager::LastSaveTime();
    return {{"table", table},
            {"registered",
             {{"local", Modules(SaveLoadManager::LocalModules())},
              {"cloud", Modules(SaveLoadManager::CloudModules())}}},
            {"newPlayer", SaveLoadManager::NewPlayer()},
            {"pending",
             {{"local", SaveLoadManager::LocalSaveRequested()},
              {"cloud", SaveLoadManager::CloudSaveRequested()},
              {"upload", SaveLoadManager::CloudUploadPending()}}},
            {"lastSaveTime",
             last == std::numeric_limits<float>::lowest() ? nlohmann::json(nullptr) : nlohmann::json(last)},
            {"uploads", SaveLoadManager::CloudUploadCount()},
            {"saving", saving},
            {"managers", engine::Engine::Current()->FindObjectsOfType<SaveLoadManager>().size()},
            {"snapshots",
             {{"local", Records(SaveLoadManager::LocalSnapshot())},
              {"cloud", Records(SaveLoadManager::CloudSnapshot())},
              {"stored",
               {{SaveLoadManager::SAVE_KEY_PREFS, Stored(SaveLoadManager::SAVE_KEY_PREFS)},
                {SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS,
                 Stored(SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS)}}}}}};
}

// The result tells whether the action name was recognized, not whether the save or deletion
// succeeded. An unknown name changes nothing.
bool ApplySave(const std::string& action) {
    if (action == "local")
        SaveLoadManager::SaveLocal();
    else if (action == "cloud")
        SaveLoadManager::SaveCloud();
    else if (action == "delete-account")
        SaveLoadManager::DeletePlayerAccount();
    else
        return false;
    return true;
}

nlohmann::json DumpRemoteConfigStartup() {
    engine::Engine* e = engine::Engine::Current();
    auto* live = e->FindObjectOfType<FirebaseRemoteConfigManager>();
    // A provider that no longer exists can still be reported from the summary in LastGone. This
    // flag also guards the dereference of that optional below, where a living provider takes
    // precedence over the saved summary.
    const bool known = live || FirebaseRemoteConfigManager::LastGone.has_value();
    const FirebaseRemoteConfigManager::Summary none;
    const FirebaseRemoteConfigManager::Summary summaryValue = live    ? live->Summarize()
                                                              : known ? *FirebaseRemoteConfigManager::LastGone
                                                                      : none;
    const auto* summary = &summaryValue;
    nlohmann::json provider = nullptr;
    if (known) {
        provider = {{"live", live != nullptr},
                    {"state", StateName(summary->state)},
                    {"fetchCounter", summary->fetchCounter},
                    {"fetchRequests", summary->fetchRequests},
                    {"keys", summary->keys}};
        // These two values are read from the object itself and not from the summary, so they are
        // missing once the provider is gone.
        if (live) {
            provider["firstSessionTimestamp"] = live->firstSessionTimestampInt;
            provider["retentionDay"] = live->GetRetentionDay();
        }
    }
    nlohmann::json assets = nlohmann::json::array();
    for (BaseScriptableConfig* config : GameAssets::ScriptableConfigs()) {
        if (!config) continue;
        assets.push_back({{"configID", config->configID},
                          {"initialized", config->Inited()},
                          {"source", config->UsesDefault() ? "fallback"
                                     : config->Inited()    ? "remote"
                                                           : "edited"}});
    }
    return {{"provider", provider}, {"assets", assets}};
}

}  // namespace tolvanne::host
