#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/JsonRecord.h"
#include "framework/presentation/notifications/BasePushNotification.h"
#include "framework/save/ISaveLoadingClientCloud.h"

namespace tolvanne {

// The repeating come-back reminder: it fires at the first moment anchor + k x threshold after the
// pause and repeats every threshold seconds. The anchor is a cloud save record.
class DailyPushNotification : public BasePushNotification, public ISaveLoadingClientCloud {
public:
    static constexpr const char* kTextTerm = "Notifications/PUSH_TIME_TO_PLAY";

    struct PersistentData {
        std::int64_t timestamp = 0;  // unix seconds
        TOLVANNE_RECORD(PersistentData, timestamp)
    };
    PersistentData persistentData;

    // The fire time for the anchor t, the threshold b seconds and now.
    static std::int64_t FireTimeFor(std::int64_t now, std::int64_t t, std::int64_t b);

    void ScheduleNotification() override;

    // ISaveLoadingClientCloud
    void CaptureCloudState(std::string& buffer) override;
    void RecreateCloudState(std::optional<std::string_view> data) override;
    // Refused for a field of the wrong type or an anchor outside the calendar.
    std::optional<std::string> RefuseCloudRecord(std::string_view data) override;
    void RecreateDefaultStateCloud() override;

    void Start() override;
    void OnDestroy() override { Unsubscribe(); }
    std::string typeName() const override { return "DailyPushNotification"; }

protected:
    void OnNotificationReceived(std::int32_t receivedId) override;
};

}  // namespace tolvanne
