/*
 * Loads the settings by reading one content file twice, first for the base configuration state and
 * then for the editor fields, and logs the default record as JSON.
 */
#include "board/model/GameplayInternalSettings.h"

#include "engine/diag/Debug.h"
#include "engine/io/Resources.h"

namespace tolvanne {

void GameplayInternalSettings::LogDefaultConfig() const {
    engine::Debug::Log(Serialize(configDataDefault));
}

bool GameplayInternalSettings::LoadEditorState(std::string_view resourceName) {
    if (!ScriptableConfig::LoadEditorState(resourceName)) return false;
    // The text was read and parsed a moment ago.
    const auto text = engine::Resources::LoadText(resourceName);
    auto read = engine::json::FromJson<GameplayInternalEditorFields>(text ? *text : std::string("{}"));
    if (!read.ok()) return false;
    // Assigns only the editor-field base, so the configuration state loaded above is kept.
    static_cast<GameplayInternalEditorFields&>(*this) = read.value;
    return true;
}

}  // namespace tolvanne
