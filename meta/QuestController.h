#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Subscription.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "events/ILeaderboardBadge.h"
#include "framework/tutorial/ITutorialTrigger.h"
#include "framework/utilities/InterfaceRef.h"
#include "framework/utilities/grid/Vector2i.h"
#include "meta/MapConfig.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace tolvanne {

class AnalyticsEventTreeNode;
class AnalyticsProxy;
class LuckyWheelProxy;
class PiggyBankProxy;
class BuildingCustomizationConfig;
class CanvasControllerProxy;
class DTDAnalyticsConfig;
class EconomyProxy;
class GameplayConfigurableSettings;
class MetaMapController;
class MetaMapUIController;
class MetaMapViewController;
class QuestView;
class SFXProxy;

// Puts a quest bubble over every building of the current batch's active chains, keeps their
// affordable look in step with the coins and their places on the buildings, switches them between
// the home (minimised) and quest (maximised) looks, and pays a confirmed quest. Fully upgraded
// buildings that offer styles get a redesign bubble. One live instance.
class QuestController : public engine::Component, public ITutorialTrigger {
public:
    struct KeyLess {
        bool operator()(Vector2i a, Vector2i b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
    };
    using Views = std::map<Vector2i, engine::Ref<QuestView>, KeyLess>;
    using Datas = std::map<Vector2i, QuestData, KeyLess>;

    static constexpr std::int32_t QUEST_CURRENCY_TYPE = 1;  // coins
    static constexpr const char* kNaNError = "[QuestController] Couldn't spawn quest bubble, positon is NaN.";
    static constexpr const char* kSubtractError = "[Quest] Failed to subtract currency for quest";

    // Editor references.
    engine::Ref<DTDAnalyticsConfig> analyticsConfig;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<GameplayConfigurableSettings> settings;
    engine::Ref<BuildingCustomizationConfig> buildingCustomizationConfig;
    engine::Ref<MetaMapViewController> metaMapViewController;
    engine::Ref<MetaMapController> metaMapController;
    engine::Ref<MetaMapUIController> metaMapUIController;
    engine::Ref<CanvasControllerProxy> canvasController;
    engine::Template questViewPrefab;          // holds a QuestView
    engine::Template questViewRedesignPrefab;  // holds a QuestView with isRedesign
    engine::Ref<engine::Transform> questViewParent;
    engine::Ref<AnalyticsProxy> analyticsProxy;
    engine::Ref<EconomyProxy> economyProxy;
    engine::Ref<SFXProxy> sfxProxy;
    engine::AudioClipPtr onQuestBubbleSFX;
    engine::AudioClipPtr onQuestBubbleClickSFX;
    engine::Vector2 defaultQuestLocalOffset{0, 0.9f};  // world units above the building
    float nextQuestDelay = 0.5f;                       // seconds from set-up to the bubble
    engine::Ref<engine::Transform> tutorialTargetTransform;

    engine::Event<> onQuestClicked;
    engine::Event<std::int32_t, std::int32_t> onQuestClickedData;
    engine::Event<> onQuestNotEnoughCurrency;
    engine::Event<> onQuestCompletedTutorial;
    engine::Event<QuestData> onQuestCompletedData;
    engine::Event<> onQuestInititalized;
    static inline engine::Event<> onQuestDataInitialized;
    engine::Event<> onHideBadge;
    engine::Event<> onShowBadge;

    // The home screen's badges that quest mode takes away (null: none in the scene).
    engine::Ref<PiggyBankProxy> piggyBankProxy;
    engine::Ref<LuckyWheelProxy> luckyWheelProxy;
    InterfaceRef<ILeaderboardBadge> leaderboardBadge;
    void HidePiggyBadge();
    void ShowPiggyBadge();
    void HideLuckyWheelBadge();
    void ShowLuckyWheelBadge();
    void HideLeaderboardBadge();
    void ShowLeaderboardBadge();

    static QuestController* instance() { return instance_.get(); }

    bool OnQuestConfirmClicked(std::int32_t map, std::int32_t building);
    void SpawnQuestBatch();
    // Sets up the first building's quest that can be set up, in map then building order.
    void SpawnNextQuest(bool delayToClick);
    void ShowQuestViews();
    void HideQuestViews(bool animated);
    void RefreshQuestViewPositions();
    void RequestEnableQuestBubble();
    void OnQuestClicked(std::int32_t map, std::int32_t building);

    static void ShowQuestsViews();
    static void RefreshQuestViewsPositions();
    static void MaximizeQuestViews();
    static void MinimizeQuestViews();
    static std::vector<std::int32_t> GetCurrentQuestRequiredCurrencyAmount();
    std::int32_t QuestCompletedCount() const;

    // The bubble's offset from its building at the building's level, as algorithm of placement.
    engine::Vector3 QuestOffset(std::int32_t map, std::int32_t building) const;

    const Views& QuestViews() const { return questViews_; }
    const Views& QuestViewsRedesign() const { return questViewsRedesign_; }
    const Datas& QuestDatas() const { return questDatas_; }
    // Bubbles set up whose creation has not run yet.
    std::int32_t PendingCreations() const;

    void GetEventRegistrationProcedures(ITutorialTrigger::Procedures& table) override;
    void GetEventDeregistrationProcedures(ITutorialTrigger::Procedures& table) override;

    void Awake() override;
    // Keeps the bubbles on their buildings through every frame the camera moves or zooms.
    void LateUpdate() override;
    void OnDestroy() override;
    std::string typeName() const override { return "QuestController"; }

private:
    const MapConfig* MapAt(std::int32_t map) const;
    const BuildingData* BuildingAt(std::int32_t map, std::int32_t building) const;
    std::int32_t RawLevel(std::int32_t map, std::int32_t building) const;
    bool SetUpQuest(std::int32_t map, std::int32_t building, bool delayToClick);
    engine::Routine CreateAfterDelay(Vector2i key, std::uint64_t generation, bool delayToClick);
    void CreateQuestView(Vector2i key, bool delayToClick);
    void TryCreateRedesignView(std::int32_t map, std::int32_t building);
    void PlaceAt(QuestView& view, std::int32_t map, std::int32_t building) const;
    bool HasEnough(std::int32_t type, std::int32_t amount) const;
    void OnMetaMapsInitialized();
    void OnHomeScreenOpened();
    void RefreshCurrentQuestState(std::int32_t type);
    void ReportCompletion(std::int32_t map, std::int32_t building, std::int32_t levelBefore,
                          std::int32_t price);
    engine::Routine CheckWarningsLater();
    static void DestroyView(const engine::Ref<QuestView>& view);

    Views questViews_;
    Views questViewsRedesign_;
    Datas questDatas_;
    std::shared_ptr<AnalyticsEventTreeNode> questCompleted_;
    std::shared_ptr<AnalyticsEventTreeNode> questCompletedEconomy_;
    // Each batch numbers its set-ups, so a creation of a replaced batch does nothing.
    std::uint64_t generation_ = 0;
    std::vector<engine::RoutineHandle> pending_;
    engine::Subscription mapsInitialized_;
    engine::Subscription hideBadges_;
    engine::Subscription showBadges_;
    engine::ListenerToken transitionEnded_;
    engine::ListenerToken homeOpened_;
    engine::ListenerToken screenAnimationFinished_;
    bool screenAnimationSubscribed_ = false;
    engine::ListenerToken currencyChanged_;
    bool subscribed_ = false;
    struct Joined {
        std::string name;
        ITutorialTrigger::Listener listener;
        engine::Subscription subscription;
    };
    std::vector<Joined> joined_;
    engine::Vector3 lastCamera_{0, 0, 0};
    float lastCameraSize_ = -1;

    static inline engine::Ref<QuestController> instance_;
};

}  // namespace tolvanne
