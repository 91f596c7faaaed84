#include "services/core/config/ConfigTools.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/io/PlayerPrefs.h"
#include "engine/io/Resources.h"
#include "services/core/config/Config.h"
#include "services/core/config/ConfigHash.h"
#include "services/core/CoreTypeRegistration.h"
#include "services/core/properties/PropertyTree.h"
#include "services/json/InvalidJsonFormatException.h"
#include "services/json/Json.h"
#include "services/core/properties/JsonObjectType.h"
#include "services/core/properties/JsonProperty.h"
#include "services/logging/Log.h"
#include "services/utilities/CryptographyUtility.h"
#include "services/utilities/FileUtility.h"
#include "services/utilities/ReflectionUtility.h"

namespace Palvorn {
namespace {

using FilteredLogger::Log;
using Serialization::Json;
using Utilities::FileUtility;

std::shared_ptr<Config> g_lastLoadedConfig;
bool g_isConfigFileUnchanged = false;

std::string ResourceName(std::string_view path) {
    std::string name(path);
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) name.resize(name.size() - 5);
    return name;
}

bool Exists(const char* file) {
    return FileUtility::FileExists(file, ConfigTools::ConfigTargetDirectory);
}

std::optional<std::string> Read(const char* file) {
    return FileUtility::ReadTextFile(file, ConfigTools::ConfigTargetDirectory);
}

// Written beside the file and renamed over it: a file is either its old or its new self.
bool WriteReplacing(const char* file, std::string_view text) {
    const std::string temporary = std::string(file) + ".tmp";
    if (!FileUtility::WriteTextFile(temporary, text, ConfigTools::ConfigTargetDirectory).ok()) return false;
    const std::string from = FileUtility::GetGlobalPathToFile(temporary, ConfigTools::ConfigTargetDirectory);
    const std::string to = FileUtility::GetGlobalPathToFile(file, ConfigTools::ConfigTargetDirectory);
    if (from.empty() || to.empty()) return false;
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    return !ec;
}

}  // namespace

struct ConfigTools::StoredPatch {
    std::shared_ptr<PropertyTree> patch;
    std::shared_ptr<PropertyTree> counterPatch;
};

std::string ConfigTools::GetChecksum(std::string_view data) {
    return Utilities::CryptographyUtility::MD5(data);
}

std::string ConfigTools::GetConfigHash() {
    EnsureCoreTypesRegistered();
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
    g_lastLoadedConfig = LoadConfig(LoadConfigText(false));
    return g_lastLoadedConfig;
}

std::shared_ptr<Config> ConfigTools::LoadConfigFromFile() {
    return LoadConfig(LoadConfigText(false));
}

void ConfigTools::ResetConfigCache() {
    g_lastLoadedConfig.reset();
}

void ConfigTools::ResetStoredPatch() {
    engine::PlayerPrefs::SetString(PatchedConfigHashKey, "");
    engine::PlayerPrefs::SetString(LastPatchIdKey, "");
    engine::PlayerPrefs::Save();
    FileUtility::DeleteFile(LastPatchFilename, ConfigTargetDirectory);
    FileUtility::DeleteFile(LastCounterPatchFilename, ConfigTargetDirectory);
}

// The stored patch in force: present when "lastPatch.json" exists under the current build digest;
// valid only when its id is the digest of the stored text and both files parse. Anything else
// (a write cut short, a damaged file) is cleared, so that it can never block later patches.
std::optional<ConfigTools::StoredPatch> ConfigTools::ReadStoredPatch(bool& present) {
    present = false;
    if (!Exists(LastPatchFilename)) return std::nullopt;
    if (GetConfigHash() != engine::PlayerPrefs::GetString(PatchedConfigHashKey)) {
        // The built-in configuration changed since the patch was stored.
        ResetStoredPatch();
        return std::nullopt;
    }
    present = true;
    const std::string id = engine::PlayerPrefs::GetString(LastPatchIdKey);
    const std::optional<std::string> patchText = Read(LastPatchFilename);
    const std::optional<std::string> counterText = Read(LastCounterPatchFilename);
    std::string problem;
    StoredPatch stored;
    if (id.empty())
        problem = "it has no id";
    else if (!patchText || GetChecksum(*patchText) != id)
        problem = "its text does not match its id";
    else if (!counterText || counterText->empty())
        problem = "its counter-patch is missing";
    else {
        try {
            stored.patch = Json::GetPropertyTreeFromJson(*patchText);
            stored.counterPatch = Json::GetPropertyTreeFromJson(*counterText);
        } catch (const std::exception& e) {
            problem = std::string("it is not valid JSON: ") + e.what();
        }
    }
    if (problem.empty()) return stored;
    Log::Error("Stored config patch discarded because " + problem + ". Using the built-in config.");
    ResetStoredPatch();
    present = false;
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
    // The id goes last and is emptied first: a store cut short leaves no id, which reads as no
    // stored patch at the next start.
    engine::PlayerPrefs::SetString(LastPatchIdKey, "");
    engine::PlayerPrefs::Save();
    if (!WriteReplacing(LastCounterPatchFilename, Json::GetJsonFromPropertyTree(counterPatch))) return false;
    if (!WriteReplacing(LastPatchFilename, patchText)) return false;
    engine::PlayerPrefs::SetString(PatchedConfigHashKey, GetConfigHash());
    engine::PlayerPrefs::SetString(LastPatchIdKey, id);
    engine::PlayerPrefs::Save();
    return true;
}

void ConfigTools::ApplyPatch(const std::string& patchText, bool permanent) {
    const std::string id = GetChecksum(patchText);
    const std::string storedId = engine::PlayerPrefs::GetString(LastPatchIdKey);
    if (!storedId.empty() && storedId == id && Exists(LastPatchFilename)) {
        Log::Info("New patch is identical to currently applied one");
        return;
    }
    std::shared_ptr<PropertyTree> patch;
    try {
        patch = Json::GetPropertyTreeFromJson(patchText);
    } catch (const std::exception& e) {
        Log::Error(std::string("Unable to apply patch. Invalid json format. Details in exception:\n") +
                   e.what());
        return;
    }
    const std::shared_ptr<Config> config = LoadConfig();
    bool present = false;
    std::optional<StoredPatch> stored = ReadStoredPatch(present);
    if (stored) {
        if (permanent) {
            const auto counterPatch = ThreeWayMerge(*patch, stored->counterPatch.get(), config.get());
            if (!StorePatch(*counterPatch, patchText, id))
                Log::Error("Could not save patch on the disk because of I/O Exception");
        }
        // Keys only the old patch touched return to their values from before it.
        stored->counterPatch->Update(*patch);
        config->Update(*stored->counterPatch);
        return;
    }
    if (permanent) {
        const auto counterPatch = ThreeWayMerge(*patch, config.get(), config.get());
        if (!StorePatch(*counterPatch, patchText, id))
            Log::Error("Could not save patch on the disk because of I/O Exception");
    }
    config->Update(*patch);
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
