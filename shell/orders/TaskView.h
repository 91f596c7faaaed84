#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/presentation/animation/AnimationData.h"
#include "framework/utilities/grid/Vector2i.h"
#include "shell/orders/Task.h"
#include "shell/orders/TaskViewTuning.h"

namespace tolvanne {

class AnimationProxy;
class DevToolsConfig;
class FlashSaleProxy;
class GameplayConfigurableSettings;
class GameplayControllerProxy;
class SFXProxy;
struct CharacterData;

// One order of the orders row: its wanted items with a check mark on each the board holds, sale
// badges, the reward item, the coin prize and the order giver's portrait. A ready card jumps,
// shows turning rays, sweeps a light over its collect button and pulses the button; a collected
// card hides by shrinking. A card of a map not unlocked yet is greyed, without items, prize or
// button.
class TaskView : public engine::Component {
public:
    using ClickCallback = std::function<void(TaskView*)>;
    // The card, its new ready state and the one before.
    using CompletionStateCallback = std::function<void(TaskView*, bool, bool)>;
    using ItemInfoCallback = std::function<void(Vector2i)>;

    static constexpr float BOUNCE_ANIMATION_TIME_IN_SECONDS = 1.25f;
    static constexpr float BOUNCE_SCALE_MULTIPLIER = 1.15f;
    static constexpr float kItemsBounceTime = 0.33f;
    static constexpr float kHideTime = 0.33f;
    static constexpr float kSkipWait = 0.3f;
    static constexpr char plus = '+';

    // ---- Editor data ----
    std::vector<engine::SpritePtr> characterSprites;  // by the character's index
    engine::Ref<AnimationProxy> animationProxy;
    engine::Ref<GameplayControllerProxy> gameplayControllerProxy;
    engine::Ref<FlashSaleProxy> flashSaleProxy;
    engine::Ref<SFXProxy> sfxProxy;
    engine::Ref<DevToolsConfig> devConfig;
    engine::Ref<GameplayConfigurableSettings> settings;
    AnimationData characterJumpReadyAnimation;
    AnimationData characterJumpCompletedAnimation;

    engine::Ref<engine::RectTransform> mainRect;
    engine::Ref<engine::RectTransform> taskItemsCanvas;
    // Per item slot; at least as many as an order has wanted items.
    std::vector<engine::Ref<engine::GameObject>> items;
    std::vector<engine::Ref<engine::Image>> itemIcons;
    std::vector<engine::Ref<engine::Image>> completedStateBackground;
    std::vector<engine::Ref<engine::Image>> checkmarkIcons;
    std::vector<engine::Ref<engine::GameObject>> saleBadges;

    engine::Ref<engine::Text> prizeAmountLabel;
    engine::Ref<engine::RectTransform> collectButtonWrapper;
    engine::Ref<engine::Button> collect;
    engine::Ref<engine::RectTransform> coinIcon;
    engine::Ref<engine::GameObject> rewardItemWrapper;
    engine::Ref<engine::Image> rewardItem;
    engine::Ref<engine::Image> rays;
    engine::Ref<engine::CanvasGroup> raysFadeGroup;
    engine::Ref<engine::Image> character;
    engine::Ref<engine::Image> taskItemsBG;
    engine::Ref<engine::Text> nextMapLabel;
    engine::Ref<engine::RectTransform> lightVFX;
    engine::Ref<engine::Button> debugButton;

    engine::AudioClipPtr onTaskReadyToComplete_Male;
    engine::AudioClipPtr onTaskReadyToComplete_Female;
    engine::AudioClipPtr onTaskCompletedMan;
    engine::AudioClipPtr onTaskCompletedFemale;

    engine::AnimationCurve rayAppearingAnimationCurve;
    engine::AnimationCurve bounceAnimationCurve;
    engine::AnimationCurve taskItemsBounceAnimationCurve;

    float rayAppearingTimeInSeconds = 0.35f;
    float rayRotationSpeed = 40;  // degrees per second
    float rayGlowSpeed = 0.4f;
    float rayGlowIntensityMin = 0.55f;
    float rayGlowIntensityMax = 1;
    float lightVFXDelay = 1.6f;
    float lightVFXAnimationTime = 0.5f;
    float characterCompleteScale = 1.1f;
    engine::Vector3 raysAnchoredPosition{-20, 17, 0};
    engine::Vector2 lightSweepStartPosition{-120, 120};
    engine::Vector2 lightSweepFinishPosition{120, -120};

    // The content file's values: curves, times, sounds and portraits.
    void ApplyTuning(const TaskViewTuning& tuning);

    // ---- Operations ----
    void Initialize(const Task& task, const CharacterData& characterData, bool isTaskFromNextMap,
                    const std::vector<Vector2i>& flashSaleItems, ClickCallback onCollectClicked,
                    CompletionStateCallback onCompletionStateChanged, ItemInfoCallback onItemInfoClicked);
    // Ignored while the collect animation plays.
    void UpdateState(const Task& task, const CharacterData& characterData, bool currentlyOnBoard,
                     const std::vector<Vector2i>& flashSaleItems);
    // The order is not read; a card of the next map never turns ready.
    void SetCompleted(bool isCompleted, const Task& task, bool currentlyOnBoard);
    void UpdateSaleBadge(const std::vector<Vector2i>& flashSaleItems);
    void OnCollectClicked();
    void OpenTreePopup(std::int32_t itemIndex);

    // The first item slot that wants (tree, level); none when no slot does.
    engine::Transform* GetRequiredItemsPosition(std::int32_t tree, std::int32_t level) const;
    // One item slot per wanted item.
    std::vector<engine::Transform*> GetRequiredItemsPositions() const;
    engine::Transform* CoinPosition() const;

    // Clears wasCompletedOnPreviousTasksUpdate and shrinks the card away after delay seconds.
    void Hide(float delay, std::function<void()> onHidden);
    void PlayBounceAnimation();
    engine::Routine TaskItemsCanvasBounce();
    void SetCompletedInstant(bool completed);
    // Developer skip: spawns the wanted items the board lacks, then collects. One at a time, and
    // none while the order is being collected: items placed then would stay on the board.
    void FinishTaskWithoutItems();
    engine::Routine CollectTask();

    void StartCompletedStateAnimations();
    void StopCompletedStateAnimations();
    void CharacterOnReadyToCollect();
    void CharacterOnCompletedCollect();

    engine::Event<> OnTaskInitialized;

    // ---- State ----
    std::int32_t id() const { return id_; }
    std::int32_t globalTaskIndex() const { return globalTaskIndex_; }
    const std::vector<Vector2i>& requiredItems() const { return requiredItems_; }
    const std::vector<Vector2i>& reqItems() const { return requiredItems_; }
    std::int32_t characterIndex() const { return characterIndex_; }
    bool isCurrentCharacterFemale() const { return isCurrentCharacterFemale_; }
    bool IsTaskFromNextMap() const { return isTaskFromNextMap_; }
    bool IsCompleted() const { return isCompleted_; }
    bool IsCompletionAnimationPlaying() const { return isCompletionAnimationPlaying_; }
    void setIsCompletionAnimationPlaying(bool playing) { isCompletionAnimationPlaying_ = playing; }
    bool wasCompletedOnPreviousTasksUpdate() const { return wasCompletedOnPreviousTasksUpdate_; }
    // The number of sale badges shown.
    std::int32_t SaleBadgesShown() const;
    bool ReadyAnimationsRunning() const;

    void Awake() override;
    void OnDestroy() override;
    std::string typeName() const override { return "TaskView"; }

private:
    engine::Routine ButtonPulse();
    engine::Routine LightSweep();
    engine::Routine RaysAppear();
    engine::Routine RayRotation();
    engine::Routine HideAnimation(float delay, std::function<void()> onHidden);
    bool FlashSaleOffers(const std::vector<Vector2i>& flashSaleItems, Vector2i item) const;
    void PlayEffect(const engine::AudioClipPtr& clip) const;
    void PlayOnPortrait(const AnimationData& animation) const;

    std::int32_t id_ = 0;
    std::int32_t globalTaskIndex_ = 0;
    std::vector<Vector2i> requiredItems_;
    std::int32_t characterIndex_ = -1;
    ClickCallback onClick_;
    CompletionStateCallback onCompletionStateChanged_;
    ItemInfoCallback onItemInfoClicked_;
    bool isCurrentCharacterFemale_ = false;
    bool isTaskFromNextMap_ = false;
    bool isCompleted_ = false;
    bool isCompletionAnimationPlaying_ = false;
    bool wasCompletedOnPreviousTasksUpdate_ = false;
    engine::RoutineHandle rayRotationRoutine_;
    engine::RoutineHandle lightSweepRoutine_;
    engine::RoutineHandle pulseRoutine_;
    engine::Ref<engine::RectTransform> raysRect_;
    engine::Vector2 mainPivot_{0.5f, 0.5f};
    engine::ListenerToken collectListener_{};
    engine::ListenerToken debugListener_{};
    bool skipEnabled_ = false;
    engine::RoutineHandle skipRoutine_;
    std::vector<bool> requiredItemsFound_;  // per wanted item: already on the board
    std::string prizeText_;                 // reused for the prize label
};

}  // namespace tolvanne
