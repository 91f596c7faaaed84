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
    auto read = engine::json::FromJson<EditorFields>(text ? *text : std::string("{}"));
    if (!read.ok()) return false;
    gridWidth = read.value.gridWidth;
    gridHeight = read.value.gridHeight;
    totalAdditionalStorageCapacity = read.value.totalAdditionalStorageCapacity;
    initialAdditonalStorageCapacity = read.value.initialAdditonalStorageCapacity;
    boardCurrencyAmount = read.value.boardCurrencyAmount;
    timeToRegenerateBoardCurrency = read.value.timeToRegenerateBoardCurrency;
    return true;
}

}  // namespace tolvanne
