#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/model/CharacterData.h"
#include "board/model/IBoardModel.h"
#include "board/view/IBoardView.h"
#include "board/view/MatchingItemHighlightPosition.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/io/JsonRecord.h"
#include "engine/math/Vector2.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "framework/ads/AdSpotData.h"
#include "framework/save/ISaveLoadingClientLocal.h"
#include "framework/tutorial/ITutorialClient.h"
#include "framework/tutorial/ITutorialTrigger.h"
#include "framework/utilities/InterfaceRef.h"
#include "framework/utilities/grid/Vector2i.h"
#include "meta/IMetaMapView.h"
#include "shell/orders/Task.h"
#include "shop/FlashSaleItemRuntimeData.h"

namespace tolvanne {

class AdsProxy;
class CanvasController;
class DTDAnalyticsConfig;
class ExperienceProxy;
class FlashSaleProxy;
class GameplayConfigurableSettings;
class SaveLoadProxy;
class SFXProxy;
class TaskItemsAnimationController;
class TaskView;
class TaskViewPool;
class TreeViewPopupProxy;
class VibrationsProxy;

// The orders row: one card per order slot above the board, refreshed after every board check
// and sorted by how complete each order is. Runs the collect (items fly into the card, coins fly
// out, the card hides and the slot refills), counts collects for the "task" interstitial, takes
// part in the tutorial, and keeps in a local record which portrait belongs to which order.
class TaskViewController : public engine::Component,
                           public ISaveLoadingClientLocal,
                           public ITutorialClient,
                           public ITutorialTrigger {
public:
    static constexpr std::size_t kTaskViewsCapacity = 7;
    static constexpr std::size_t kCharactersCapacity = 8;
    static constexpr int kReactivateAfterFrames = 360;
    static constexpr float kHideDelay = 0.33f;
    static constexpr float kDeveloperCollectGap = 0.2f;
    static constexpr float kTutorialSnapMaxX = 350;
    static constexpr float kTutorialSnapPosition = 0.3f;

    // The local record: the portrait of each order shown.
    struct TaskCharacter {
        std::int32_t taskId = 0;
        std::int32_t characterId = 0;  // the character's index in the board settings' table
        TOLVANNE_RECORD(TaskCharacter, taskId, characterId)
    };
    struct PersistentData {
        bool isFlashSaleTutorialCompleted = false;
        std::vector<TaskCharacter> task;
        TOLVANNE_RECORD(PersistentData, isFlashSaleTutorialCompleted, task)
    };
    // The older form, which kept whole character records.
    struct TaskCharacterOld {
        std::int32_t taskId = 0;
        CharacterData characterData;
        TOLVANNE_RECORD(TaskCharacterOld, taskId, characterData)
    };
    struct PersistentDataOld {
        bool isFlashSaleTutorialCompleted = false;
        std::vector<TaskCharacterOld> taskCharacters;
        TOLVANNE_RECORD(PersistentDataOld, isFlashSaleTutorialCompleted, taskCharacters)
    };

    // ---- Editor data ----
    // The caller id under which the row marks matching items on the board.
    std::int32_t id = 0;
    InterfaceRef<IBoardModel> gameplayController;
    InterfaceRef<IBoardView> boardViewController;
    engine::Ref<TaskViewPool> taskViewPool;
    engine::Ref<engine::RectTransform> parentContentList;
    engine::Ref<engine::ScrollRect> taskScrollRect;
    engine::Ref<engine::CanvasGroup> taskCanvas;
    engine::Ref<CanvasController> canvasController;
    InterfaceRef<IMetaMapView> metaMapViewController;
    engine::Ref<TaskItemsAnimationController> taskItemsAnimationController;
    engine::Ref<GameplayConfigurableSettings> configurableSettings;
    engine::Ref<TreeViewPopupProxy> treeViewPopupProxy;
    engine::Ref<AdsProxy> adsProxy;
    engine::Ref<SFXProxy> sfxProxy;
    engine::Ref<VibrationsProxy> vibrationsProxy;
    engine::Ref<SaveLoadProxy> saveLoadProxy;
    engine::Ref<FlashSaleProxy> flashSaleProxy;
    engine::Ref<ExperienceProxy> experienceProxy;
    engine::Ref<DTDAnalyticsConfig> analyticsConfig;
    engine::SpritePtr matchingItemCheckmark;
    MatchingItemHighlightPosition matchingItemCheckmarkPosition = MatchingItemHighlightPosition::TopRight;
    engine::AudioClipPtr taskComplete;
    AdSpotData adSpotData;
    engine::Ref<engine::Transform> tutorialTaskTarget;
    std::int32_t taskListIndexOffset = 3;
    float taskViewScrollAnimationDurationInSeconds = 0.3f;

    // ---- Events ----
    engine::Event<const engine::Transform*> onTaskCompleted;  // the collected card's coin icon
    engine::Event<> onTaskCollectClicked;
    engine::Event<> onTaskStateChangedToCompleted;
    engine::Event<> onFlashSaleTutorialStart;  // nothing raises it
    engine::Event<> onOpenItemInfo;

    // ---- Operations ----
    void Initialize(const std::vector<Task>& data);
    void UpdateTaskState(const std::vector<Task>& data, const std::vector<Vector2i>& boardItemsMatchingTasks);
    void RefreshTasks();
    void OnCollectClicked(TaskView* view);
    void OnTaskCompletionStateChanged(TaskView* view, bool isCompleted, bool wasCompleted);
    void OnTaskItemInfoClicked(Vector2i item);
    void OnFlashSaleItemsUpdated(const std::vector<FlashSaleItemRuntimeData>& items);
    engine::Transform* GetCoinIconPosition(const TaskView* view) const;
    void ScrollTaskView(engine::Vector2 target);
    void SnapScrollViewToLeft();
    void SnapScrollViewToTask();
    void SetTutorialTaskTarget();
    void StopTaskTutorialUpdate();
    void DisableItem(TaskView* view);
    void ResetAdsCounter() { adsCounter_ = 0; }
    // For editor bindings and the developer tools.
    TaskView* GetViewById(std::int32_t index) const;
    void PlayBounceAnimation(std::int32_t index);
    void HideTaskAnimated(std::int32_t index, std::function<void()> onHidden);
    void CollectAllTaskWithoutItem(std::int32_t count);
    // The portrait of an order; a random one available at the player's level is chosen (and
    // kept) for an order met the first time.
    CharacterData GetCharacterDataForTheTask(std::int32_t taskId);

    // ---- Save module (local) ----
    void CaptureLocalState(std::string& buffer) override;
    void RecreateLocalState(std::optional<std::string_view> data) override;
    void RecreateDefaultStateLocal() override {}
    // Refused when the record reads in neither form.
    std::optional<std::string> RefuseLocalRecord(std::string_view data) override;

    // ---- Tutorial ----
    void GetEventRegistrationProcedures(ITutorialTrigger::Procedures& table) override;
    void GetEventDeregistrationProcedures(ITutorialTrigger::Procedures& table) override;
    void GetTutorialProcedures(ITutorialClient::Procedures& procedures) override;

    // ---- State, for dumps and tests ----
    // Position i shows slot i; empty while its card plays its collect animation.
    const std::vector<engine::Ref<TaskView>>& taskViews() const { return taskViews_; }
    const std::vector<engine::Ref<TaskView>>& taskViewsInCompletionAnimation() const {
        return taskViewsInCompletionAnimation_;
    }
    const std::vector<std::pair<std::int32_t, CharacterData>>& taskCharacters() const {
        return taskCharacters_;
    }
    const std::vector<Vector2i>& flashSaleItems() const { return flashSaleItems_; }
    bool taskFromNextMapPresent() const { return taskFromNextMapPresent_; }
    bool isInitialize() const { return isInitialize_; }
    bool noTaskToCollect() const { return noTaskToCollect_; }
    bool isFlashSaleTutorialCompleted() const { return isFlashSaleTutorialCompleted_; }
    std::int32_t adsCounter() const { return adsCounter_; }
    bool tutorialTargetRunning() const { return tutorialRoutine_.running(); }
    bool scrolling() const { return scrollRoutine_.running(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "TaskViewController"; }

private:
    using Listener = ITutorialTrigger::Listener;
    struct TutorialListener {
        const void* listener = nullptr;
        engine::Event<>* event = nullptr;
        engine::ListenerToken token;
    };

    TaskView* TakeCard(std::size_t position);
    void BindCard(TaskView* card, const Task& task, const CharacterData& character, bool fromNextMap);
    void OnCollectFinished(engine::Ref<TaskView> view, std::int32_t taskId);
    void CountCollectForInterstitial();
    void RequestLocalSave() const;
    bool CurrentlyOnBoard() const;
    std::int32_t FurthestMap() const;
    void ReadRecordOldForm(std::string_view text);
    // The record's orders with their characters, when it reads in the current form.
    bool ReadCurrentForm(const engine::json::ReadResult<PersistentData>& read,
                         std::vector<std::pair<std::int32_t, CharacterData>>& restored) const;
    static bool ReadsInOlderForm(const engine::json::ReadResult<PersistentDataOld>& old);
    engine::Event<>* TriggerEvent(const std::string& name);
    engine::Routine ReactivateLater(std::vector<Task> data, std::vector<engine::Ref<TaskView>> cards);
    engine::Routine ScrollRoutine(engine::Vector2 target);
    engine::Routine TutorialTargetRoutine();
    engine::Routine CollectWithoutItemsRoutine(std::int32_t count);

    std::vector<engine::Ref<TaskView>> taskViews_;
    std::vector<std::int32_t> viewsToRemoveAfterUpdate_;
    std::vector<std::pair<std::int32_t, float>> taskCompletionRate_;
    std::vector<engine::Ref<TaskView>> taskViewsInCompletionAnimation_;
    std::vector<std::int32_t> itemsToAnimateOnBoard_;
    // In the order the orders were first met, as the record lists them.
    std::vector<std::pair<std::int32_t, CharacterData>> taskCharacters_;
    std::vector<Vector2i> flashSaleItems_;
    bool taskFromNextMapPresent_ = false;
    bool isInitialize_ = false;
    bool noTaskToCollect_ = true;
    bool isFlashSaleTutorialCompleted_ = false;
    std::int32_t adsCounter_ = 0;

    engine::RoutineHandle tutorialRoutine_;
    engine::RoutineHandle scrollRoutine_;
    engine::RoutineHandle reactivateRoutine_;
    engine::RoutineHandle developerRoutine_;

    // What creation and start subscribed, for the destruction.
    bool adsListening_ = false;
    bool started_ = false;
    engine::Ref<AdsProxy> subscribedAds_;
    engine::Ref<CanvasController> subscribedCanvas_;
    engine::Ref<FlashSaleProxy> subscribedFlashSale_;
    engine::ListenerToken transitionToken_;
    engine::ListenerToken flashSaleToken_;
    engine::ListenerToken boardCheckedToken_;
    engine::ListenerToken initializeToken_;
    std::vector<TutorialListener> tutorialListeners_;
};

}  // namespace tolvanne
