/*
 * Answers questions about a popup from the configured table, by ID or by name, and fills in a
 * fallback when the table has no entry. Lookups read the record chosen by data_(), which is the
 * default one while forceUseDefault is set. Missing priorities become -1, which keeps the popup
 * out of that queue; a missing switch or level threshold comes from the editor fields that
 * LoadEditorState reads.
 */
#include "shell/popups/PopupConfig.h"

#include <algorithm>

#include "engine/diag/Debug.h"
#include "engine/io/Resources.h"

namespace tolvanne {

namespace {

// Carries the names of the two editor fields, so they can be read from the same resource as the
// rest of the editor state.
struct EditorFields {
    std::int32_t LevelThreshold_Def = 0;
    bool IsActive_Def = false;
    TOLVANNE_RECORD(EditorFields, LevelThreshold_Def, IsActive_Def)
};

}  // namespace

// The pointer leads into the record's own vector, so use it at once and do not keep it past a
// change of the configuration.
const PopupSettings* PopupConfig::FindById(std::int32_t popupId) const {
    const auto& list = data_().popupOnLaunchSettings;
    const auto it = std::find_if(list.begin(), list.end(),
                                 [popupId](const PopupSettings& s) { return s.popupId == popupId; });
    return it == list.end() ? nullptr : &*it;
}

const PopupSettings* PopupConfig::Find(std::string_view popupName) const {
    const auto& list = data_().popupOnLaunchSettings;
    const auto it = std::find_if(list.begin(), list.end(),
                                 [popupName](const PopupSettings& s) { return s.popupName == popupName; });
    return it == list.end() ? nullptr : &*it;
}

// The fallback applies only when there is no entry; an entry that is switched off stays off even
// if IsActive_Def is true.
bool PopupConfig::IsPopupActive(std::int32_t popupId) const {
    const PopupSettings* s = FindById(popupId);
    return s ? s->isActive : IsActive_Def;
}

bool PopupConfig::IsPopupActive(std::string_view popupName) const {
    const PopupSettings* s = Find(popupName);
    return s ? s->isActive : IsActive_Def;
}

std::int32_t PopupConfig::GetPopupOnLaunchPriority(std::int32_t popupId) const {
    const PopupSettings* s = FindById(popupId);
    return s ? s->onLaunchPriority : -1;
}

std::int32_t PopupConfig::GetPopupOnLaunchPriority(std::string_view popupName) const {
    const PopupSettings* s = Find(popupName);
    return s ? s->onLaunchPriority : -1;
}

std::int32_t PopupConfig::GetPopupPostLevelUpPriority(std::int32_t popupId) const {
    const PopupSettings* s = FindById(popupId);
    return s ? s->postLevelUpPriority : -1;
}

std::int32_t PopupConfig::GetPopupPostLevelUpPriority(std::string_view popupName) const {
    const PopupSettings* s = Find(popupName);
    return s ? s->postLevelUpPriority : -1;
}

std::int32_t PopupConfig::GetPopupLevelThreshold(std::int32_t popupId) const {
    const PopupSettings* s = FindById(popupId);
    return s ? s->levelThreshold : LevelThreshold_Def;
}

std::int32_t PopupConfig::GetPopupLevelThreshold(std::string_view popupName) const {
    const PopupSettings* s = Find(popupName);
    return s ? s->levelThreshold : LevelThreshold_Def;
}

void PopupConfig::LogDefaultConfig() const {
    engine::Debug::Log(Serialize(configDataDefault));
}

bool PopupConfig::Deserialize(const std::string& text) {
    // This first parse serves only the warning. Text that cannot be parsed skips the warning, and
    // the base class, which gets the same text, decides the result.
    const auto read = engine::json::FromJson<PopupData>(text);
    if (read.ok() && !read.report.mismatched.empty()) {
        std::string fields;
        for (const std::string& path : read.report.mismatched) fields += (fields.empty() ? "" : ", ") + path;
        engine::Debug::LogWarning("[Popups] " + configID +
                                  ": malformed values left at their fallbacks: " + fields);
    }
    return ScriptableConfig<PopupData>::Deserialize(text);
}

bool PopupConfig::LoadEditorState(std::string_view resourceName) {
    if (!ScriptableConfig<PopupData>::LoadEditorState(resourceName)) return false;
    // A fresh struct, not the current members: if the text cannot be loaded here, both fields
    // become 0 and false and earlier values are lost.
    EditorFields fields;
    if (const auto text = engine::Resources::LoadText(resourceName))
        engine::json::FromJsonOverwrite(*text, fields);
    LevelThreshold_Def = fields.LevelThreshold_Def;
    IsActive_Def = fields.IsActive_Def;
    return true;
}

}  // namespace tolvanne
