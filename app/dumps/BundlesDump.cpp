/*
 * Reports the content bundles from three sides: the lists AssetBundleController and
 * MapBundleContent keep, the bundles the engine still has loaded, and the files on disk. The
 * in-process server's state is added when the game has such a server. ApplyContent is the writing
 * counterpart and changes that server's content.
 */
#include "app/dumps/BundlesDump.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/bundles/AssetBundle.h"
#include "engine/platform/Application.h"
#include "framework/services/AssetBundleController.h"
#include "meta/MapBundleContent.h"

namespace tolvanne::host {

namespace fs = std::filesystem;

nlohmann::json DumpBundles(GameHost& game) {
    nlohmann::json j;
    // The list is optional. Null means that it has not been set, and an empty array means that it
    // was set with no bundles.
    const auto& active = AssetBundleController::LoadedAssetBundles;
    j["LoadedAssetBundles"] = active ? nlohmann::json(*active) : nlohmann::json();
    nlohmann::json maps = nlohmann::json::array();
    for (const auto& m : MapBundleContent::LoadedMaps) {
        maps.push_back({{"name", m->name},
                        {"creationTimestamp", m->creationTimestamp},
                        {"buildings", m->buildingData.size()},
                        {"questBatches", m->questBatches.size()}});
    }
    j["maps"] = maps;
    nlohmann::json atlases = nlohmann::json::array();
    for (const auto& a : AssetBundleController::LoadedSpriteAtlases)
        atlases.push_back({{"name", a->name()}, {"sprites", a->spriteCount()}});
    j["atlases"] = atlases;
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& e : AssetBundleController::LoadedSpriteDBEntries) entries.push_back(e.name);
    j["spriteEntries"] = entries;
    nlohmann::json loaded = nlohmann::json::array();
    for (const auto& b : engine::AssetBundle::GetAllLoadedAssetBundles()) loaded.push_back(b->name());
    j["engineLoaded"] = loaded;

    const fs::path folder =
        fs::path(engine::Application::persistentDataPath()) / AssetBundleController::kBundleFolder;
    nlohmann::json files = nlohmann::json::array();
    // The error code versions are used so that a missing folder does not throw: the iterator
    // reports the error, the loop does not start and "files" is an empty array.
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Subfolders are skipped and not entered.
        if (!it->is_regular_file(ec)) continue;
        files.push_back({{"name", it->path().filename().string()}, {"size", it->file_size(ec)}});
    }
    // Directory order is unspecified, so sorting by name keeps two dumps of the same folder
    // comparable.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a["name"] < b["name"]; });
    j["folder"] = folder.string();
    j["files"] = files;
    j["serverUrl"] = AssetBundleController::contentServerUrl;
    // The "server" key is absent, not null, without an in-process server.
    if (auto* server = game.backendServer()) {
        j["server"] = {{"folder", server->content().folder()},
                       {"hidden", server->content().hidden()},
                       {"requests", server->content().requested()}};
    }
    return j;
}

bool ApplyContent(GameHost& game, const ScriptCommand& c) {
    auto* server = game.backendServer();
    if (!server) return false;
    // A different text changes nothing, and the result is still true because it tells whether
    // there is a server.
    if (c.text == "hide") server->content().Hide(c.value);
    return true;
}

}  // namespace tolvanne::host
