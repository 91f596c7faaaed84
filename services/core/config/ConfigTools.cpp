#include "services/core/config/ConfigTools.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/io/PlayerPrefs.h"
#include "engine/io/Resources.h"
#include "services/core/config/Config.h"
#include "services/core/config/ConfigHash.h"
#include "services/core/config/ConfigurationTypeRegistration.h"
#include "services/core/config/ServicesFacadeConfigNode.h"
#include "services/json/InvalidJsonFormatException.h"
#include "services/json/Json.h"
#include "services/logging/Log.h"
#include "services/properties/JsonObjectType.h"
#include "services/properties/JsonProperty.h"
#include "services/properties/PropertyTree.h"
#include "services/utilities/CryptographyUtility.h"
#include "services/utilities/FileUtility.h"
#include "services/utilities/ReflectionUtility.h"

namespace Palvorn {
namespace {

using FilteredLogger::Log;
using Serialization::Json;
using Utilities::FileUtility;

std::shared_ptr<Config> g_lastLoadedConfig;
// The built-in text the cached configuration was loaded from: what counter-patches restore.
std::optional<std::string> g_lastLoadedText;
bool g_isConfigFileUnchanged = false;

std::string ResourceName(std::string_view path) {
    std::string name(path);
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) name.resize(name.size() - 5);
    return name;
}

ConfigTools::StoreStepHook g_storeStepHook;

struct RequiredSectionList {
    std::mutex mutex;
    // The configuration's own; the layers above add the sections their services read.
    std::vector<std::string> paths{std::string(ServicesFacadeConfigNode::ConfigKey) + "/servicesConfig",
                                   "diagnostics"};
};

RequiredSectionList& RequiredSectionState() {
    static RequiredSectionList list;
    return list;
}

std::vector<std::string> RequiredSections() {
    RequiredSectionList& list = RequiredSectionState();
    std::lock_guard lock(list.mutex);
    return list.paths;
}

void Step(std::string_view name) {
    if (g_storeStepHook) g_storeStepHook(name);
}

bool Exists(const std::string& file) {
    return FileUtility::FileExists(file, ConfigTools::ConfigTargetDirectory);
}

std::optional<std::string> Read(const std::string& file) {
    return FileUtility::ReadTextFile(file, ConfigTools::ConfigTargetDirectory);
}

// An id is the MD5 digest of the patch text; anything else never names a file.
bool IsPatchId(std::string_view id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

bool Sync(const std::string& path, bool directory) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (directory ? O_DIRECTORY : 0));
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Written beside the file, flushed to the disk and renamed over it: the file is either its old
// or its new self, complete, even after a power cut.
bool WriteReplacing(const std::string& file, std::string_view text) {
    const std::string temporary = file + ".tmp";
    if (!FileUtility::WriteTextFile(temporary, text, ConfigTools::ConfigTargetDirectory).ok()) return false;
    const std::string from = FileUtility::GetGlobalPathToFile(temporary, ConfigTools::ConfigTargetDirectory);
    const std::string to = FileUtility::GetGlobalPathToFile(file, ConfigTools::ConfigTargetDirectory);
    if (from.empty() || to.empty() || !Sync(from, false)) return false;
    Step(file + " written aside");
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    if (ec) return false;
    Sync(std::filesystem::path(to).parent_path().string(), true);
    Step(file + " in place");
    return true;
}

// Files of stored patches (either layout, and temporaries) other than `keep`; answers whether
// there were any.
bool RemovePatchFilesExcept(const std::vector<std::string>& keep) {
    const std::string folder = FileUtility::GetGlobalPathToFile("", ConfigTools::ConfigTargetDirectory);
    if (folder.empty()) return false;
    const auto isPatchFile = [](std::string name) {
        if (name.ends_with(".tmp")) name.resize(name.size() - 4);
        if (name == ConfigTools::LastPatchFilename || name == ConfigTools::LastCounterPatchFilename)
            return true;
        for (const std::string_view prefix : {"lastPatch-", "lastCounterPatch-"}) {
            if (name.size() == prefix.size() + 32 + 5 && name.starts_with(prefix) &&
                name.ends_with(".json") && IsPatchId(std::string_view(name).substr(prefix.size(), 32)))
                return true;
        }
        return false;
    };
    std::vector<std::string> stale;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (isPatchFile(name) && std::find(keep.begin(), keep.end(), name) == keep.end())
            stale.push_back(name);
    }
    for (const std::string& name : stale) FileUtility::DeleteFile(name, ConfigTools::ConfigTargetDirectory);
    return !stale.empty();
}

}  // namespace

struct ConfigTools::StoredPatch {
    std::shared_ptr<PropertyTree> patch;
    std::shared_ptr<PropertyTree> counterPatch;
};

void ConfigTools::AddRequiredSection(std::string path) {
    RequiredSectionList& list = RequiredSectionState();
    std::lock_guard lock(list.mutex);
    if (std::find(list.paths.begin(), list.paths.end(), path) == list.paths.end())
        list.paths.push_back(std::move(path));
}

std::string ConfigTools::GetChecksum(std::string_view data) {
    return Utilities::CryptographyUtility::MD5(data);
}

std::string ConfigTools::GetConfigHash() {
    EnsureConfigurationTypesRegistered();
    if (!Utilities::ReflectionUtility::GetType("Palvorn.Data.Config.ConfigHash")) return {};
    return Data::Config::ConfigHash::HashValue;
}

bool ConfigTools::ValidateHash(std::string_view configText) {
    return GetChecksum(configText) == GetConfigHash();
}

bool ConfigTools::IsConfigFileUnchanged() {
    return g_isConfigFileUnchanged;
}

std::optional<std::string> ConfigTools::LoadConfigText(bool checkStreamingAssets) {
    if (checkStreamingAssets &&
        FileUtility::FileExists(RelativeConfigPath, Utilities::TargetDirectory::StreamingAssets)) {
        if (auto text =
                FileUtility::ReadTextFile(RelativeConfigPath, Utilities::TargetDirectory::StreamingAssets))
            return text;
    }
    std::optional<std::string> text = engine::Resources::LoadText(ResourceName(RelativeConfigPath));
    if (!text || text->empty()) {
        Log::Warning("Local config not found");
        return std::nullopt;
    }
    g_isConfigFileUnchanged = ValidateHash(*text);
    return text;
}

std::shared_ptr<Config> ConfigTools::LoadConfig() {
    return LoadConfig(false);
}

std::shared_ptr<Config> ConfigTools::LoadConfig(bool forceReload) {
    if (g_lastLoadedConfig && !forceReload) return g_lastLoadedConfig;
    const std::optional<std::string> text = LoadConfigText(false);
    g_lastLoadedConfig = LoadConfig(text);
    g_lastLoadedText = text;
    // The parse is lenient: a file cut short still loads, with what it had before the cut.
    if (text) {
        std::string missing;
        for (const std::string& section : RequiredSections())
            if (!g_lastLoadedConfig->GetPropertyTree(section))
                missing += (missing.empty() ? "" : ", ") + section;
        if (!missing.empty())
            Log::Warning(std::string(RelativeConfigPath) + " lacks sections the core needs (" + missing +
                         "); they run on their defaults.");
    }
    return g_lastLoadedConfig;
}

std::shared_ptr<Config> ConfigTools::LoadConfigFromFile() {
    return LoadConfig(LoadConfigText(false));
}

void ConfigTools::ResetConfigCache() {
    g_lastLoadedConfig.reset();
    g_lastLoadedText.reset();
}

std::string ConfigTools::PatchFilename(std::string_view id) {
    return "lastPatch-" + std::string(id) + ".json";
}

std::string ConfigTools::CounterPatchFilename(std::string_view id) {
    return "lastCounterPatch-" + std::string(id) + ".json";
}

void ConfigTools::SetStoreStepHook(StoreStepHook hook) {
    g_storeStepHook = std::move(hook);
}

void ConfigTools::ResetStoredPatch() {
    // The id goes first: from then on no patch is in force, whatever files remain.
    engine::PlayerPrefs::SetString(LastPatchIdKey, "");
    engine::PlayerPrefs::SetString(PatchedConfigHashKey, "");
    engine::PlayerPrefs::Save();
    RemovePatchFilesExcept({});
}

// The stored patch in force: the one the stored id names, under the current build digest; valid
// only when its text has that id as digest and both files parse. Files no id names are what a
// store cut short left behind and are removed. Anything invalid is cleared, so that it can never
// block later patches.
std::optional<ConfigTools::StoredPatch> ConfigTools::ReadStoredPatch(bool& present) {
    present = false;
    const std::string id = engine::PlayerPrefs::GetString(LastPatchIdKey);
    if (id.empty()) {
        if (RemovePatchFilesExcept({}))
            Log::Error("Stored config patch discarded because it has no id. Using the built-in config.");
        return std::nullopt;
    }
    if (GetConfigHash() != engine::PlayerPrefs::GetString(PatchedConfigHashKey)) {
        // The built-in configuration changed since the patch was stored.
        ResetStoredPatch();
        return std::nullopt;
    }
    std::string patchFile = LastPatchFilename;
    std::string counterFile = LastCounterPatchFilename;
    if (IsPatchId(id) && Exists(PatchFilename(id))) {
        patchFile = PatchFilename(id);
        counterFile = CounterPatchFilename(id);
    }
    const std::optional<std::string> patchText = Read(patchFile);
    const std::optional<std::string> counterText = Read(counterFile);
    std::string problem;
    StoredPatch stored;
    if (!patchText)
        problem = "its file is missing";
    else if (GetChecksum(*patchText) != id)
        problem = "its text does not match its id";
    else if (!counterText || counterText->empty())
        problem = "its counter-patch is missing";
    else {
        try {
            stored.patch = Json::GetCompletePropertyTreeFromJson(*patchText);
            stored.counterPatch = Json::GetCompletePropertyTreeFromJson(*counterText);
        } catch (const std::exception& e) {
            problem = std::string("it is not valid JSON: ") + e.what();
        }
    }
    if (problem.empty()) {
        RemovePatchFilesExcept({patchFile, counterFile});
        present = true;
        return stored;
    }
    Log::Error("Stored config patch discarded because " + problem + ". Using the built-in config.");
    ResetStoredPatch();
    return std::nullopt;
}

std::shared_ptr<Config> ConfigTools::LoadConfig(const std::optional<std::string>& configText) {
    if (!configText) return std::make_shared<Config>();
    std::shared_ptr<Config> config;
    try {
        config = std::make_shared<Config>(*Json::GetPropertyTreeFromJson(*configText));
    } catch (const Serialization::InvalidJsonFormatException&) {
        Log::Error("Corrupted config file. Check config.json.");
        throw;
    }
    bool present = false;
    if (auto stored = ReadStoredPatch(present)) config->Update(*stored->patch);
    return config;
}

bool ConfigTools::StorePatch(const PropertyTree& counterPatch, const std::string& patchText,
                             const std::string& id) {
    // The new files go under the new id's names, beside the ones in force; committing the id
    // switches to them in one step, and only then are the old ones removed.
    const std::string patchFile = PatchFilename(id);
    const std::string counterFile = CounterPatchFilename(id);
    if (!WriteReplacing(counterFile, Json::GetJsonFromPropertyTree(counterPatch))) return false;
    if (!WriteReplacing(patchFile, patchText)) return false;
    // A patch in force was stored under this same digest (a stale one was reset on reading), so
    // the digest may change ahead of the id.
    const std::string digest = GetConfigHash();
    if (engine::PlayerPrefs::GetString(PatchedConfigHashKey) != digest) {
        engine::PlayerPrefs::SetString(PatchedConfigHashKey, digest);
        Step("digest committed");
    }
    engine::PlayerPrefs::SetString(LastPatchIdKey, id);
    Step("id committed");
    engine::PlayerPrefs::Save();
    RemovePatchFilesExcept({patchFile, counterFile});
    Step("old files removed");
    return true;
}

void ConfigTools::ApplyPatch(const std::string& patchText, bool permanent) {
    const std::string id = GetChecksum(patchText);
    const std::string storedId = engine::PlayerPrefs::GetString(LastPatchIdKey);
    if (storedId == id && (Exists(PatchFilename(id)) || Exists(LastPatchFilename))) {
        Log::Info("New patch is identical to currently applied one");
        return;
    }
    std::shared_ptr<PropertyTree> patch;
    try {
        // A patch cut short on its way is refused whole, never applied or stored in part.
        patch = Json::GetCompletePropertyTreeFromJson(patchText);
    } catch (const std::exception& e) {
        Log::Error(std::string("Unable to apply patch. Invalid json format. Details in exception:\n") +
                   e.what());
        return;
    }
    const std::shared_ptr<Config> config = LoadConfig();
    bool present = false;
    std::optional<StoredPatch> stored = ReadStoredPatch(present);
    // The built-in configuration alone is what a counter-patch restores: a temporary patch of this
    // run must not come back with it at a later start.
    std::shared_ptr<PropertyTree> builtIn;
    if (permanent || stored) {
        try {
            builtIn = g_lastLoadedText ? Json::GetPropertyTreeFromJson(*g_lastLoadedText) : nullptr;
        } catch (const std::exception&) {
            builtIn = nullptr;
        }
    }
    const PropertyTree* before = builtIn ? builtIn.get() : config.get();
    if (stored) {
        if (permanent) {
            const auto counterPatch = ThreeWayMerge(*patch, stored->counterPatch.get(), before);
            if (!StorePatch(*counterPatch, patchText, id))
                Log::Error("Could not save patch on the disk because of I/O Exception");
        }
        // Keys only the old patch touched return to their values from before it.
        ApplyCounterPatch(*config, *stored->counterPatch, patch.get(), builtIn.get());
        return;
    }
    if (permanent) {
        const auto counterPatch = ThreeWayMerge(*patch, before, before);
        if (!StorePatch(*counterPatch, patchText, id))
            Log::Error("Could not save patch on the disk because of I/O Exception");
    }
    config->Update(*patch);
}

namespace {

// An element of an array that the built-in array lacks and that the counter-patch reverts (to a
// null leaf: absent before the stored patch) leaves the array, and its null leaf the
// counter-patch: the array gets back the elements it had, not null ones in the place of the
// added. (A null leaf alone cannot tell an absent element from a null one.)
void DropAddedElements(PropertyTree& config, PropertyTree& counterPatch, const PropertyTree& builtIn) {
    for (const auto& [key, subtree] : counterPatch.PropertyTrees().entries()) {
        const auto* own = config.PropertyTrees().find(key);
        const auto* base = builtIn.PropertyTrees().find(key);
        if (own && *own && base && *base && subtree) DropAddedElements(**own, *subtree, **base);
    }
    if (!config.HasSequentialLayout() || !builtIn.HasSequentialLayout()) return;
    std::vector<std::string> added;
    for (const auto& [key, leaf] : counterPatch.Properties())
        if (leaf && leaf->Value() == "null" && !builtIn.Properties().contains(key) &&
            !builtIn.PropertyTrees().contains(key))
            added.push_back(key);
    for (const std::string& key : added) {
        config.RemoveProperty(key);
        config.RemovePropertyTree(key);
        counterPatch.RemoveProperty(key);
    }
}

}  // namespace

void ConfigTools::ApplyCounterPatch(Config& config, PropertyTree& counterPatch, const PropertyTree* nextPatch,
                                    const PropertyTree* builtIn) {
    if (builtIn) DropAddedElements(config, counterPatch, *builtIn);
    // What the next patch gives where an element went is its own element, not merged into the old.
    if (nextPatch) counterPatch.Update(*nextPatch);
    config.Update(counterPatch);
}

std::shared_ptr<PropertyTree> ConfigTools::ThreeWayMerge(const PropertyTree& source,
                                                         const PropertyTree* firstCheck,
                                                         const PropertyTree* secondCheck) {
    auto result = std::make_shared<PropertyTree>();
    const auto nullLeaf = [] {
        return std::make_shared<Serialization::JsonProperty>("null", Serialization::JsonObjectType::Null);
    };
    // A copied value keeps the kind it was written as (a number stays a number).
    const auto copyOf = [](const PropertyTree::PropertyPtr& p) -> PropertyTree::PropertyPtr {
        const auto* json = dynamic_cast<const Serialization::JsonProperty*>(p.get());
        return std::make_shared<Serialization::JsonProperty>(
            p->Value(), json ? json->ObjectType() : Serialization::JsonObjectType::String);
    };
    for (const auto& [key, subtree] : source.PropertyTrees()) {
        // A key the first check records as absent (a null leaf of an older counter-patch) stays
        // absent, whatever the configuration holds there now.
        const auto firstLeaf = firstCheck ? firstCheck->Properties().find(key) : nullptr;
        if (firstLeaf && *firstLeaf && (*firstLeaf)->Value() == "null") {
            result->AddProperty(key, nullLeaf());
            continue;
        }
        const auto firstTree = firstCheck ? firstCheck->PropertyTrees().find(key) : nullptr;
        const auto secondTree = secondCheck ? secondCheck->PropertyTrees().find(key) : nullptr;
        if (!firstTree && !secondTree) {
            result->AddProperty(key, nullLeaf());
            continue;
        }
        result->AddPropertyTree(key, ThreeWayMerge(*subtree, firstTree ? firstTree->get() : nullptr,
                                                   secondTree ? secondTree->get() : nullptr));
    }
    for (const auto& [key, property] : source.Properties()) {
        (void)property;
        const auto first = firstCheck ? firstCheck->Properties().find(key) : nullptr;
        const auto second = secondCheck ? secondCheck->Properties().find(key) : nullptr;
        if (first && *first)
            result->AddProperty(key, copyOf(*first));
        else if (second && *second)
            result->AddProperty(key, copyOf(*second));
        else
            result->AddProperty(key, nullLeaf());
    }
    return result;
}

}  // namespace Palvorn
