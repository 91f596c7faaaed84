#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/model/GridSlotData.h"
#include "board/model/SlotState.h"
#include "board/view/MatchingIndicatorCaller.h"
#include "board/view/MatchingItemHighlightPosition.h"
#include "board/view/VFXBoardParticleController.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "framework/presentation/animation/AnimationData.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/animation/AnimationRoutine.h"
#include "framework/ui/RelativeSizeSetter.h"

namespace tolvanne {

class BoardSlot;
class VFXBoardParticlesProxy;

// The picture of one board item: its image in the look of its cell's state, the spawner, timer
// and max-level indicators, the bubble, the features' marks, a borrowed particle effect and the
// flights and animations. Views are recycled by BoardItemPool and never destroyed on the board.
class BoardItemView : public engine::Component,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler,
                      public engine::IPointerUpHandler {
public:
    using ClickHandler = std::function<void(BoardItemView*, const GridSlotData&)>;
    using DragHandler = std::function<void(BoardItemView*)>;
    using ParticleType = VFXBoardParticleController::ParticleType;

    static constexpr float BUBBLE_VFX_DELAY = 0.5f;
    static constexpr float DOUBLE_TAP_MAX_WAITING_TIME = 0.3f;

    // The view being dragged, shared by every item view; null when none is.
    static engine::Ref<BoardItemView> currentlyDraggedItem;

    // Editor: parts.
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::Image> mainImage;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::GameObject> spawnerIndicator;
    engine::Ref<engine::GameObject> timerIndicator;
    engine::Ref<engine::GameObject> starIndicator;
    engine::Ref<engine::GameObject> bubble;
    engine::Ref<engine::Image> timerGrey;
    engine::Ref<engine::CanvasGroup> mainItemImage;
    engine::Ref<engine::CanvasGroup> hiddenImage;
    engine::Ref<engine::CanvasGroup> immovableImage;
    engine::Color immovableTint{0.6f, 0.6f, 0.6f, 1};
    std::vector<engine::Ref<engine::Image>> checkmark;
    engine::Ref<engine::Image> checkmarkAdventure;
    engine::Ref<engine::CanvasGroup> checkmarkCanvasGroup;
    engine::Ref<engine::CanvasGroup> checkmarkAdventureCanvasGroup;
    std::vector<engine::Ref<RelativeSizeSetter>> sizeSetters;
    std::shared_ptr<const engine::AnimationCurve> bounceSpawnerAnimationCurve;
    float yMovementRangeBubble = 6;
    float minItemSize = 0.75f;

    // Editor: animation records.
    AnimationData spawnAnimation;
    AnimationData spawnRewardCoinAnimation;
    AnimationData itemFromStorageAnimation;
    AnimationData itemBounceAnimation;
    AnimationData spawnerBounceAnimation;
    AnimationData mergeAnimation;
    AnimationData bubbleBounceAnimation;
    AnimationData bubbleAfterPopAnimation;
    AnimationData timerAnimation;
    engine::Ref<AnimationProxy> animationProxy;
    engine::Ref<VFXBoardParticlesProxy> vfxBoardParticlesProxy;

    // Runtime.
    GridSlotData parentSlotData;
    engine::Ref<BoardSlot> parentSlot;
    bool isInBubble = false;
    std::vector<MatchingIndicatorCaller> activeMatchingCallers;
    ClickHandler onClick;
    DragHandler onDragStarted;
    DragHandler onDragEnded;
    bool isDragging = false;
    bool canBeDragged = false;
    bool isActive = false;
    bool isBouncing = false;
    bool canBeSelected = true;
    float lastTapTimeStamp = 0;
    std::int32_t VFXParticles = -1;
    ParticleType VFXParticleType = ParticleType::None;

    BoardItemView();

    // Set-up for a cell; the cell view takes this view as its child.
    void Initialize(engine::SpritePtr sprite, float gridItemDimension, const GridSlotData& slotData,
                    BoardSlot* parentSlot, ClickHandler onClick, DragHandler onDragStarted,
                    DragHandler onDragEnded, bool isMaxLevelItem, bool isBooster);
    // Refresh for changed data; a null sprite keeps the image.
    void Reinitialize(const GridSlotData& slotData, bool isMaxLevelItem, bool isBooster,
                      engine::SpritePtr sprite = nullptr);
    void SetState(SlotState state);
    void SetElementSizes();
    void SetVisible(bool visible);
    void SetImageState(bool enabled);
    void SetBubbleState(bool shown);
    void SetActive(bool active) { isActive = active; }
    void SetParent(BoardSlot* slot, std::int32_t x, std::int32_t y);
    void SnapToParentSlot();
    void SnapToPosition(engine::Vector3 worldPosition);
    GridSlotData GetGridSlotData() const { return parentSlotData; }
    void RefreshTimer(float timer, float max);

    // Particle effects; a view holds at most one.
    void ActiveSpawnerVFX(const GridSlotData& slotData, bool isMaxLevelItem, bool isBooster);
    void ActiveChestVFX(const GridSlotData& slotData);
    void TurnOffVFX();

    // Marks.
    void SetMatching(bool isMatching, std::int32_t callerID, engine::SpritePtr sprite,
                     MatchingItemHighlightPosition position);
    void UnsetMatchingToAll();
    void SetAdventureMatching(bool isMatching);
    engine::Vector3 GetHighlightPosition(MatchingItemHighlightPosition position) const;

    // Flights: the view moves under animationParent and back under homeParent at the end.
    void PlaySpawnAnimation(engine::Vector3 source, engine::Vector3 target, engine::Transform* homeParent,
                            engine::Transform* animationParent, float spawnTime);
    void PlaySpawnRewardCoinAnimation(engine::Vector3 source, engine::Vector3 target,
                                      engine::Transform* homeParent, engine::Transform* animationParent);
    void PlaySpawnFromStorageAnimation(engine::Vector3 buttonPosition, engine::Vector3 target,
                                       engine::Vector3 curvePoint, engine::Transform* homeParent,
                                       engine::Transform* animationParent);
    bool IsFlying() const { return flying; }

    // Other animations.
    void PlayMergeAnimation();
    void PlaySpawnerAnimation();
    void PlayBounceAnimation();
    void StopBounceAnimation();
    bool IsBouncing() const { return isBouncing; }
    void ResizeSpawner(float progress);
    void PlayBubbleBounceAnimation(bool isBubble, float y, engine::Transform* object);
    void PlayAfterBubblePopAnimation();
    void PlaySpawnerRefillAnimation();

    // Waiting routines of BUBBLE_VFX_DELAY seconds.
    void DoBubbleVFX(std::function<void()> callback = {});
    void DoDelayAfterAd(std::function<void()> callback);

    // Taps.
    void OnClick();
    bool isDoubledTapped() const;

    // Pointer events.
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    // The end of a drag without a pointer event (a drag cancelled by the board's lock).
    void EndDrag();

    // Shown now (opacity group), for dumps.
    bool IsVisible() const;
    // Called by the pool when the view goes back: the borrowed effect is returned.
    void OnReturnedToPool();

    void OnDestroy() override;
    std::string typeName() const override { return "BoardItemView"; }

private:
    void BubbleBounce(float y, engine::Transform* object);
    void BeginFlight(engine::Transform* animationParent);
    void StartFlight(AnimationData& record, engine::Transform* homeParent, engine::Vector3 target);
    void OnFlightEnded();
    void EndFlight();
    void OnRefillEnded();
    void SetMarkGroups(float alpha);
    void SetLook(engine::CanvasGroup* group, float alpha);
    void SetTimerParts(bool shown);
    AnimationRoutinePtr Play(const AnimationData& record);

    AnimationRoutinePtr bounceRoutine;
    AnimationRoutinePtr bubbleBounceRoutine;
    AnimationRoutinePtr flightRoutine;
    AnimationData* flightRecord = nullptr;
    engine::Ref<engine::Transform> flightHomeParent;
    engine::Vector3 flightTarget;
    bool flying = false;
};

}  // namespace tolvanne
