#pragma once
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace tolvanne {

class SaveLoadCompatibilityUtility;

// Steps over records whose field types belong to their modules: the text is worked on as a JSON
// document, so values the step does not touch are written back as they were.
class SaveUpgradeJson {
public:
    // The workspace as a JSON object; false, with an error line, when it is not one.
    static bool Parse(const SaveLoadCompatibilityUtility& utility, nlohmann::ordered_json& out);
    // The keys of `keys` that `object` has, in the order of `keys`: keys a layout does not list
    // are not carried over.
    static nlohmann::ordered_json KeepKeys(const nlohmann::ordered_json& object,
                                           std::initializer_list<std::string_view> keys);
    // Migrates an item reference {"x","y"} through the version-1 item table; anything else stays
    // as it was, with a warning naming `where`.
    static void MigrateItem(const SaveLoadCompatibilityUtility& utility, nlohmann::ordered_json& item,
                            std::string_view where);
    // Writes the document into the workspace.
    static void Write(SaveLoadCompatibilityUtility& utility, const nlohmann::ordered_json& document);
};

}  // namespace tolvanne
