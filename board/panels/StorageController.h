#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/panels/StorageItemView.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscriptions.h"
#include "engine/io/JsonRecord.h"
#include "engine/render/Sprite.h"
#include "framework/ads/AdSpotData.h"
#include "framework/presentation/animation/AnimationData.h"
#include "framework/presentation/animation/AnimationRoutine.h"
#include "framework/presentation/input/IGoBackCommand.h"
#include "framework/save/ISaveLoadingClientCloud.h"
#include "framework/tutorial/ITutorialClient.h"
#include "framework/tutorial/ITutorialTrigger.h"
#include "framework/utilities/grid/Vector2i.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace tolvanne {

class AdsProxy;
class AnalyticsProxy;
class AnimationProxy;
class CommandBufferControllerProxy;
class CustomButton;
class DTDAnalyticsConfig;
class FloatingTextProxy;
class GameplayController;
class IAPShopProxy;
class IItemTreePopup;
class LocalizationProxy;
class SaveLoadProxy;
class StoragePool;
class VibrationsConfig;
class VibrationsProxy;

// The storage popup beside the board: every storage slot of the board model shown as locked, empty
// or full; a tap on a full slot takes its item back to the board, its info button opens the item's
// tree, and the unlock button sells the next slot for rewarded ads (the first slots) or for gems.
// The items and the unlocked places live in the board model; this keeps only the count of ads
// watched towards the next slot (a cloud record). One at a time: a new one destroys the older one's
// object.
class StorageController : public engine::Component,
                          public ISaveLoadingClientCloud,
                          public ITutorialClient,
                          public ITutorialTrigger,
                          public IGoBackCommand {
public:
    enum class ButtonState { Ad = 0, HardCurrency = 1 };
    static constexpr const char* AD_NOT_AVAILABLE_KEY = "UI/FLOATING_NO_VIDEO";
    static constexpr const char* BOARD_FULL_KEY = "UI/FLOATING_BOARD_FULL";
    static constexpr std::size_t kInitialViewCapacity = 16;

    struct PersistentData {
        std::int32_t adsWatchedCounter = 0;
        TOLVANNE_RECORD(PersistentData, adsWatchedCounter)
    };

    // ---- Editor fields ----
    engine::Ref<DTDAnalyticsConfig> analyticsConfig;
    engine::Ref<CustomButton> storageOpenButton;
    engine::Ref<CustomButton> exitButton;
    engine::Ref<CustomButton> getSlotButton;
    engine::Ref<engine::Text> removeForAdButtonText;
    engine::Ref<engine::Text> removeForHardCurrencyText;
    engine::Ref<engine::Image> removeForAdImage;
    engine::SpritePtr removeForAdSpriteActive;
    engine::SpritePtr removeForAdSpriteInactive;
    engine::Ref<engine::CanvasGroup> forAdsState;
    engine::Ref<engine::CanvasGroup> forHardCurrencyState;
    engine::Ref<GameplayController> gameplayController;
    engine::Ref<engine::GameObject> storagePopup;
    engine::Ref<engine::Transform> parentContentList;
    engine::Ref<StoragePool> storagePool;
    engine::Ref<AdsProxy> adsProxy;
    engine::Ref<AnalyticsProxy> analyticsProxy;
    engine::Ref<IItemTreePopup> treeViewPopupProxy;
    engine::Ref<IAPShopProxy> iapShopProxy;
    engine::Ref<FloatingTextProxy> floatingTextProxy;
    engine::Ref<LocalizationProxy> localizationProxy;
    engine::Ref<AnimationProxy> animationProxy;
    engine::Ref<SaveLoadProxy> saveLoadProxy;
    engine::Ref<CommandBufferControllerProxy> commandBufferControllerProxy;
    engine::Ref<VibrationsConfig> vibrationsConfig;
    engine::Ref<VibrationsProxy> vibrationsProxy;
    AdSpotData adSpotData;
    AnimationData popupOn;
    AnimationData popupOff;
    std::int32_t slotCostInDiamonds = 10;

    // ---- State ----
    std::vector<engine::Ref<StorageItemView>> storageItemViews;
    // Slot index -> rewarded ads that unlock it; slots not listed cost slotCostInDiamonds gems.
    std::map<std::int32_t, std::int32_t> slotsAdsCost;
    std::int32_t adsWatchedCounter = 0;
    std::int32_t adsRequiredToWatchToExtendStorage = 0;
    std::string adNotAvailableText;
    PersistentData persistentData;

    // Raised on every opening and closing (a close by Exit raises onClose at once and again when
    // its animation ends).
    engine::Event<> onOpen;
    engine::Event<> onClose;
    // Raised first thing on every opening or refresh (the tutorial's trigger).
    engine::Event<> onOpenPopup;

    StorageController();

    static StorageController* instance() { return instance_.get(); }

    void SetStorageUp();
    void Exit();
    void HidePopup();
    void RemoveOnClick(std::int32_t id);
    void OnStorageItemInfoClicked(Vector2i itemDefinition);
    void OnUnlockSlotButtonClicked();
    void OnUnlockStorageAdSuccessful();
    void RequestStorageExtension();
    void RequestStorageExtensionForDiamonds();
    void OnAdAvailabilityChanged(bool isAvailable);
    void OnLanguageChanged(std::string newLanguage);
    void SetState(ButtonState state);

    bool IsOpen() const;
    // The unlock button's face as last set (Ad unless a gem slot is next).
    ButtonState buttonState() const { return buttonState_; }
    // The unlocked slots: the free places and the stored items.
    std::int32_t UnlockedSlots() const;

    // ---- Save module, tutorial and back key ----
    void CaptureCloudState(std::string& buffer) override;
    void RecreateCloudState(std::optional<std::string_view> data) override;
    void RecreateDefaultStateCloud() override;
    // Refused for a field of the wrong type or a negative counter.
    std::optional<std::string> RefuseCloudRecord(std::string_view data) override;
    void GetTutorialProcedures(ITutorialClient::Procedures& procedures) override;
    void GetEventRegistrationProcedures(ITutorialTrigger::Procedures& table) override;
    void GetEventDeregistrationProcedures(ITutorialTrigger::Procedures& table) override;
    void OnGoBackInputReceived() override;

    engine::ListenerToken AddOnOpenPopupListener(std::function<void()> listener) {
        return onOpenPopup.Add(std::move(listener));
    }
    void RemoveOnOpenPopupListener(engine::ListenerToken token) { onOpenPopup.Remove(token); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "StorageController"; }

private:
    // Rewarded ads can be offered: a video for the spot and enough completed quests.
    bool RewardedAdOffered() const;
    void SendAdEvent(bool failed) const;
    std::string Translate(const std::string& key) const;
    void ShowFloatingText(const std::string& text, engine::Vector3 position) const;
    void SetAdFace(const std::string& text);

    static inline engine::Ref<StorageController> instance_;
    ButtonState buttonState_ = ButtonState::Ad;
    AnimationRoutinePtr opening_;
    AnimationRoutinePtr closing_;
    engine::ListenerToken popupOffEnded_;
    // The tutorial's listeners on onOpenPopup, by the listener's address.
    std::vector<std::pair<const void*, engine::ListenerToken>> tutorialListeners_;
    engine::Subscriptions subscriptions_;
    engine::Subscription unlockSlotClicked_;
    engine::Subscription buyForGemsClicked_;
};

}  // namespace tolvanne
