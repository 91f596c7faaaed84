#pragma once

namespace engine {
class GameObject;
}

namespace tolvanne {

class AnimationProxy;

// What keeps players coming back, in the game scene: the play-day counter, the local
// notifications and the rate-us prompt on the game canvas.
class EngagementBuild {
public:
    // The store page the rate button opens.
    static constexpr const char* kStoreUrl = "market://details?id=com.palvorn.tolvanne";
    // The device ids of the two notifications; they never change, so a re-schedule replaces.
    static constexpr int kDailyReminderId = 1418307251;
    static constexpr int kEnergyNoticeId = 1730566017;
    // The rate-us prompt's entry in the popup table.
    static constexpr const char* kRateUsPopupName = "RateUs";
    static constexpr int kRateUsPopupId = 0;

    // canvas is the game canvas, animations the scene's animation entry point.
    static void GameScene(engine::GameObject* canvas, AnimationProxy* animations);
};

}  // namespace tolvanne
