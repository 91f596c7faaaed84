#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "services/utilities/TargetDirectory.h"

namespace Palvorn {

class Config;
class PropertyTree;

// Loads the framework's configuration from the built-in "Core/config.json" once per run and
// applies patches from remote configuration, keeping a permanent one (with the counter-patch
// that undoes it) on the device until a newer patch or a changed built-in configuration.
class ConfigTools {
public:
    static constexpr const char* RelativeConfigPath = "Core/config.json";
    // Where earlier builds kept the stored patch; still read when the stored id names no file of
    // its own, and removed once a newer patch is stored.
    static constexpr const char* LastPatchFilename = "lastPatch.json";
    static constexpr const char* LastCounterPatchFilename = "lastCounterPatch.json";
    static constexpr const char* LastPatchIdKey = "Core_LastPatchId";
    static constexpr const char* PatchedConfigHashKey = "Core_PatchedConfigHash";
    static constexpr Utilities::TargetDirectory ConfigTargetDirectory =
        Utilities::TargetDirectory::PersistentDataPath;

    // The configuration of this run, loaded on first use.
    static std::shared_ptr<Config> LoadConfig();
    static std::shared_ptr<Config> LoadConfig(bool forceReload);
    // A configuration over the text with the stored patch applied; no text gives an empty one.
    // Malformed text logs "Corrupted config file. Check config.json." and raises the format error.
    static std::shared_ptr<Config> LoadConfig(const std::optional<std::string>& configText);
    static std::shared_ptr<Config> LoadConfig(const char* configText) = delete;  // not a flag
    static std::shared_ptr<Config> LoadConfigFromFile();
    static void ResetConfigCache();

    static std::optional<std::string> LoadConfigText(bool checkStreamingAssets = false);

    // A section (a path such as "servicesFacade/servicesConfig") that a service reads from the
    // built-in configuration: a loaded file without it warns, naming the missing ones in the
    // order they were added. The configuration's own are there from the start; a layer above
    // adds its own before anything loads.
    static void AddRequiredSection(std::string path);

    // Merges a patch (a JSON object) into the configuration of this run; a permanent one is also
    // stored and replaces the stored one.
    static void ApplyPatch(const std::string& patchText, bool permanent);
    // Reverts the stored patch in the configuration with its counter-patch, merged with the next
    // patch when there is one: elements the stored patch added to the built-in configuration's
    // arrays leave them again, every other key takes the merged value. `counterPatch` is changed
    // on the way.
    static void ApplyCounterPatch(Config& config, PropertyTree& counterPatch, const PropertyTree* nextPatch,
                                  const PropertyTree* builtIn);
    // The counter-patch of `source`: its keys, each with the value the checks had before it
    // (the first check's before the second's), or a null leaf where neither had one.
    static std::shared_ptr<PropertyTree> ThreeWayMerge(const PropertyTree& source,
                                                       const PropertyTree* firstCheck,
                                                       const PropertyTree* secondCheck);

    static bool ValidateHash(std::string_view configText);
    static bool IsConfigFileUnchanged();
    static bool IsHashValid() { return IsConfigFileUnchanged(); }
    static std::string GetConfigHash();
    static std::string GetChecksum(std::string_view data);

    // The files a stored patch with this id lives in. A patch is stored under its own names and
    // comes into force with one durable commit of its id, so a store cut short at any point
    // leaves the previous patch in force, and its files are removed at the next start.
    static std::string PatchFilename(std::string_view id);
    static std::string CounterPatchFilename(std::string_view id);
    // Called after each durable step of storing a patch, with the step's name (tests cut the
    // store there); empty by default.
    using StoreStepHook = std::function<void(std::string_view step)>;
    static void SetStoreStepHook(StoreStepHook hook);

private:
    struct StoredPatch;
    static std::optional<StoredPatch> ReadStoredPatch(bool& present);
    static void ResetStoredPatch();
    static bool StorePatch(const PropertyTree& counterPatch, const std::string& patchText,
                           const std::string& id);
};

}  // namespace Palvorn
