#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/JsonRecord.h"
#include "framework/remoteconfig/ScriptableConfig.h"

namespace tolvanne {

// One popup's place in the queues. A broken entry reads as out of both queues and switched off.
struct PopupSettings {
    std::string popupName;
    std::int32_t popupId = -1;
    std::int32_t onLaunchPriority = -1;
    std::int32_t postLevelUpPriority = -1;
    std::int32_t levelThreshold = 0;
    bool isActive = false;
    TOLVANNE_RECORD(PopupSettings, popupName, popupId, onLaunchPriority, postLevelUpPriority, levelThreshold,
                    isActive)
};

struct PopupData {
    std::vector<PopupSettings> popupOnLaunchSettings;
    std::int32_t popupCap = 0;
    TOLVANNE_RECORD(PopupData, popupOnLaunchSettings, popupCap)
};

// The remotely tuned popup table: per popup its launch and post-level-up priorities (lower first,
// negative: not in that queue), the level it needs and its switch; and the launch queue's cap.
// Lookups take the first matching entry.
class PopupConfig : public ScriptableConfig<PopupData> {
public:
    static constexpr const char* kAssetName = "Config/PopupConfig";

    // Editor fields: what a popup without an entry gets.
    std::int32_t LevelThreshold_Def = 0;
    bool IsActive_Def = false;

    bool IsPopupActive(std::int32_t popupId) const;
    bool IsPopupActive(std::string_view popupName) const;
    std::int32_t GetPopupOnLaunchPriority(std::int32_t popupId) const;
    std::int32_t GetPopupOnLaunchPriority(std::string_view popupName) const;
    std::int32_t GetPopupPostLevelUpPriority(std::int32_t popupId) const;
    std::int32_t GetPopupPostLevelUpPriority(std::string_view popupName) const;
    std::int32_t GetPopupLevelThreshold(std::int32_t popupId) const;
    std::int32_t GetPopupLevelThreshold(std::string_view popupName) const;
    // The entry of that name, if any.
    const PopupSettings* Find(std::string_view popupName) const;
    std::int32_t GetPopupCap() const { return data_().popupCap; }

    // Developer tool: the editor default record as JSON.
    void LogDefaultConfig() const;

    // A remote value whose fields have the wrong types is taken with those fields at their
    // fallbacks, and the fields are logged.
    bool Deserialize(const std::string& text) override;
    // The editor state and the two editor fields of the content file.
    bool LoadEditorState(std::string_view resourceName);

private:
    const PopupData& data_() const { return forceUseDefault ? configDataDefault : configData; }
    const PopupSettings* FindById(std::int32_t popupId) const;
};

}  // namespace tolvanne
