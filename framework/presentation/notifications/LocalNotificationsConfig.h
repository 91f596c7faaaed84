#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/JsonRecord.h"
#include "framework/remoteconfig/ScriptableConfig.h"

namespace tolvanne {

struct LocalNotificationSettings {
    std::string name;
    bool enabled = false;
    std::int32_t threshold = 0;  // seconds for the daily reminder, an energy amount for the energy notice
    TOLVANNE_RECORD(LocalNotificationSettings, name, enabled, threshold)
};

struct LocalNotificationData {
    std::vector<LocalNotificationSettings> localNotificationSettings;  // by spot id
    TOLVANNE_RECORD(LocalNotificationData, localNotificationSettings)
};

// The local-notification spots: each can be switched off and tuned remotely; a spot id outside
// the list takes the asset's own defaults.
class LocalNotificationsConfig : public ScriptableConfig<LocalNotificationData> {
public:
    static constexpr const char* kAssetName = "Config/LocalNotificationsConfig";

    // Editor fields.
    bool localNotificationEnabled_Def = false;
    std::int32_t localNotificationThreshold_Def = 0;

    bool GetLocalNotificationSpotEnabled(std::int32_t spotID) const;
    std::int32_t GetLocalNotificationsThreshold(std::int32_t spotID) const;
    // Developer aid: logs the editor default record.
    void LogDefaultConfig() const;

    // The record state and the two default fields from the content file.
    bool LoadEditorState(std::string_view resourceName);
};

}  // namespace tolvanne
