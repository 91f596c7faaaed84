/*
 * Answers whether a notification spot is on and what its threshold is, using the spot id as an
 * index into the current config list. The two default fields stand in for an id outside that list,
 * and LoadEditorState fills them from the same resource as the base class's record.
 */
#include "framework/presentation/notifications/LocalNotificationsConfig.h"

#include "engine/diag/Debug.h"
#include "engine/io/Resources.h"

namespace tolvanne {

namespace {

struct PlainFields {
    bool localNotificationEnabled_Def = false;
    std::int32_t localNotificationThreshold_Def = 0;
    TOLVANNE_RECORD(PlainFields, localNotificationEnabled_Def, localNotificationThreshold_Def)
};

// The result points into data, so data must outlive it; both getters hold the config in a local
// for this. With three entries, ids 0 to 2 find a spot and 3 gives null. The negative test comes
// before the cast, which would turn -1 into a huge index.
const LocalNotificationSettings* Spot(const LocalNotificationData& data, std::int32_t spotID) {
    const auto& list = data.localNotificationSettings;
    if (spotID < 0 || static_cast<std::size_t>(spotID) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(spotID)];
}

}  // namespace

bool LocalNotificationsConfig::GetLocalNotificationSpotEnabled(std::int32_t spotID) const {
    const LocalNotificationData data = ConfigData();
    const LocalNotificationSettings* spot = Spot(data, spotID);
    return spot ? spot->enabled : localNotificationEnabled_Def;
}

std::int32_t LocalNotificationsConfig::GetLocalNotificationsThreshold(std::int32_t spotID) const {
    const LocalNotificationData data = ConfigData();
    const LocalNotificationSettings* spot = Spot(data, spotID);
    return spot ? spot->threshold : localNotificationThreshold_Def;
}

void LocalNotificationsConfig::LogDefaultConfig() const {
    engine::Debug::Log("[Config] " + configID + " default: " + Serialize(configDataDefault));
}

// If the base load fails, the default fields keep their values. Otherwise they are overwritten
// from plain, which starts at false and 0, not at their current values.
bool LocalNotificationsConfig::LoadEditorState(std::string_view resourceName) {
    if (!ScriptableConfig<LocalNotificationData>::LoadEditorState(resourceName)) return false;
    PlainFields plain;
    if (const auto text = engine::Resources::LoadText(resourceName)) {
        engine::json::FromJsonOverwrite(*text, plain);
        localNotificationEnabled_Def = plain.localNotificationEnabled_Def;
        localNotificationThreshold_Def = plain.localNotificationThreshold_Def;
    }
    return true;
}

}  // namespace tolvanne
