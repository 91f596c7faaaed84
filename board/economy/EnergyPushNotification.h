#pragma once
#include <cstdint>
#include <string>

#include "board/economy/EconomyProxy.h"
#include "board/model/GameplayInternalSettings.h"
#include "engine/core/Ref.h"
#include "framework/presentation/notifications/BasePushNotification.h"

namespace tolvanne {

// The one-shot energy-restored notice: scheduled at a pause while energy is below the spot's
// threshold, for the moment the energy will have regenerated to its cap.
class EnergyPushNotification : public BasePushNotification {
public:
    static constexpr const char* kTextTerm = "Notifications/PUSH_ENERGY";

    // Editor fields.
    engine::Ref<EconomyProxy> economyProxy;
    engine::Ref<GameplayInternalSettings> settings;

    // Seconds until the energy is back at its cap.
    std::int64_t WaitSeconds() const;

    void ScheduleNotification() override;

    void Start() override;
    void OnDestroy() override { Unsubscribe(); }
    std::string typeName() const override { return "EnergyPushNotification"; }

protected:
    void OnNotificationReceived(std::int32_t receivedId) override;
};

}  // namespace tolvanne
