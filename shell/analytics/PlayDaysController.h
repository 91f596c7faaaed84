#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/io/JsonRecord.h"
#include "framework/save/ISaveLoadingClientCloud.h"
#include "shell/orders/TasksControllerProxy.h"

namespace tolvanne {

// Counts the player's calendar play days (UTC), sessions from a saved state, completed orders and
// merges, keeps them in a cloud record and puts them on every analytics event of both channels.
// The first live component is `me`; the providers read it at each event and give 0 while there
// is none.
class PlayDaysController : public engine::Component, public ISaveLoadingClientCloud {
public:
    struct PersistentData {
        std::int32_t playDays = 0;
        std::int64_t lastDayDate = 0;
        std::int32_t playSession = 0;
        std::int32_t taskCount = 0;
        std::int32_t mergeCount = 0;
        TOLVANNE_RECORD(PersistentData, playDays, lastDayDate, playSession, taskCount, mergeCount)
    };

    static engine::Ref<PlayDaysController> me;

    // Editor fields.
    engine::Ref<TasksControllerProxy> tasksControllerProxy;

    PersistentData persistentData;

    std::int32_t GetCurrentPlayDays() const { return persistentData.playDays; }
    std::int32_t GetCurrentSession() const { return persistentData.playSession; }
    std::int32_t GetTaskCount() const { return persistentData.taskCount; }
    std::int32_t GetMergeCount() const { return persistentData.mergeCount; }

    void IncrementTasks(std::int32_t orderIndex);
    void IncrementMerge();
    // At most one day per call: a positive whole-day difference, or a later day of the month
    // within one day, counts; a clock gone back counts nothing. The last date moves to now.
    void CalculateDay(std::int64_t now);

    // ISaveLoadingClientCloud
    void CaptureCloudState(std::string& buffer) override;
    void RecreateCloudState(std::optional<std::string_view> data) override;
    // Refused for a field of the wrong type, a negative count or a day outside the calendar.
    std::optional<std::string> RefuseCloudRecord(std::string_view data) override;
    void RecreateDefaultStateCloud() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "PlayDaysController"; }

private:
    engine::ListenerToken taskToken_;
    engine::ListenerToken mergeToken_;
};

}  // namespace tolvanne
