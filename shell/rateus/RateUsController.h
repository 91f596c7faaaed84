#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "board/economy/ExperienceProxy.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoSingleton.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscriptions.h"
#include "engine/io/JsonRecord.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/presentation/input/IGoBackCommand.h"
#include "framework/presentation/rateus/RateUsConfig.h"
#include "framework/save/ISaveLoadingClientCloud.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/ui/CustomButton.h"
#include "shell/popups/PopupProxy.h"

namespace tolvanne {

// The prompt asking the player to rate the game in the store. It is queued after a level-up to a
// listed level until the player has pressed "rate", may open with the launch popups, and reports
// its display and answers. Whether the player rated is a cloud save record.
class RateUsController : public engine::MonoSingleton<RateUsController>,
                         public IGoBackCommand,
                         public ISaveLoadingClientCloud {
public:
    static constexpr int kSetUpDelayFrames = 10;

    struct PersistentData {
        bool rated = false;
        TOLVANNE_RECORD(PersistentData, rated)
    };

    // Editor fields.
    engine::Ref<DTDAnalyticsConfig> analyticsConfig;
    engine::Ref<engine::GameObject> rateUsPopup;
    engine::Ref<CustomButton> laterButton;
    engine::Ref<CustomButton> rateUsButton;
    engine::Ref<engine::GameObject> starsContainer;
    engine::Ref<engine::GameObject> rateUsText;
    engine::Ref<engine::GameObject> rateUsTextSafe;
    engine::Ref<ExperienceProxy> experienceProxy;
    engine::Ref<SaveLoadProxy> saveLoadProxy;
    engine::Ref<CommandBufferControllerProxy> commandBufferControllerProxy;
    engine::Ref<RateUsConfig> rateUsConfig;
    engine::Ref<AnimationProxy> animationProxy;
    AnimationData openPopupAnimation;
    AnimationData closePopupAnimation;
    engine::Ref<PopupProxy> popupProxy;

    bool rated = false;
    PersistentData persistentData;
    std::function<void()> onPopupClosed;

    void RequestStoreReview(const ExperienceState& state);
    void ShowPopup();
    void ChangeRateState();
    void ClosePopupTransition();
    void HidePopup();
    bool PopupShown() const { return shown_; }

    // IGoBackCommand
    void OnGoBackInputReceived() override { HidePopup(); }

    // ISaveLoadingClientCloud
    void CaptureCloudState(std::string& buffer) override;
    void RecreateCloudState(std::optional<std::string_view> data) override;
    // Refused for a field of the wrong type.
    std::optional<std::string> RefuseCloudRecord(std::string_view data) override;
    void RecreateDefaultStateCloud() override {}

    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "RateUsController"; }

private:
    void SetUp();
    void ListenToButtons();
    void StopListeningToButtons();
    void SendClick(const char* answer) const;
    void StopAnimations();

    bool shown_ = false;
    bool setUp_ = false;
    bool listening_ = false;
    engine::ListenerToken levelChanged_;
    engine::ListenerToken closeEnded_;
    AnimationRoutinePtr openRunning_;
    AnimationRoutinePtr closeRunning_;
    engine::Subscriptions buttonSubscriptions_;
};

}  // namespace tolvanne
