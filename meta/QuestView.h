/*
 * Declares a quest marker that is wired up in the editor and then driven by calls from its owner.
 * The public references and tunables are its setup; the private part keeps the building's pair,
 * the routine handles and the flags that say which animation is running. References may be left
 * empty, since the code tests them before use and skips the part that depends on them.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "framework/presentation/animation/AnimationData.h"
#include "framework/presentation/animation/AnimationRoutine.h"

namespace engine {
// Forward declarations are enough, because the header holds these types only through pointers and
// Ref; the .cpp includes their full headers.
class Button;
class CanvasGroup;
class GameObject;
class LayoutElement;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace tolvanne {

class AnimationProxy;
class LocalizationProxy;

// The screen-space marker over a building: its quest's price (or, as a redesign bubble, the word
// for "change"), a checkmark, a bounce and a light sweep while the quest is affordable. A tap
// reports the building's (map, building) pair.
class QuestView : public engine::Component {
public:
    using Clicked = std::function<void(std::int32_t map, std::int32_t id)>;

    static constexpr const char* CHANGE_LOCALIZATION_LABEL = "Settings/CHANGE";
    static constexpr const char* kChangeFallback = "Change";
    // The gap in pixels that Initialize keeps between the bubble and the left and right screen
    // edges; the height is not limited.
    static constexpr float offsetFromEdgeOfScreen = 50;
    // Local positions of the light, 500 units apart; the sweep runs from the first to the second.
    static constexpr engine::Vector2 BUTTON_START_POSITION_LIGHTVFX{-240, 0};
    static constexpr engine::Vector2 BUTTON_FINISH_POSITION_LIGHTVFX{260, 0};

    // Editor references.
    engine::Ref<engine::Transform> bodyRectTransform;
    // Supplies the bubble's width for the edge check. Without it the width counts as 0, and only
    // the marker's centre is kept inside the margins.
    engine::Ref<engine::LayoutElement> cloudLayoutElement;
    engine::Ref<engine::Text> currencyAmountLabel;
    engine::Ref<engine::CanvasGroup> checkmark;
    engine::Ref<engine::Button> mainButton;
    engine::Ref<engine::GameObject> minimizedState;
    engine::Ref<engine::GameObject> maximizedState;
    engine::Ref<engine::Transform> buttonLightVFX;
    engine::Ref<AnimationProxy> animationProxy;
    AnimationData minimizeAnimationData;
    AnimationData maximizeAnimationData;
    engine::Ref<LocalizationProxy> localizationProxy;
    // Start and Initialize both read this, so it has to be set before they run.
    bool isRedesign = false;

    // Tunables (seconds and pixels).
    float buttonLightVFXDelay = 2;
    float buttonLightVFXAnimationTime = 0.6f;
    // The time for a full change of scale from 0 to 1. The animations cover 0.9 of that, so the
    // default takes about 0.225 s.
    float questScaleAnimationTime = 0.25f;
    float questbounceAnimationTime = 0.5f;
    // The whole swing from bottom to top, half of it on each side of the resting height.
    float yMovementRangeQuest = 24;
    float questBounceDelayTime = 0.15f;
    float bounceStartDelay = 0.2f;

    void Initialize(std::int32_t map, std::int32_t id, engine::Vector2 position, const std::string& text,
                    std::int32_t price, Clicked onClicked);
    void SetPosition(engine::Vector3 position);
    void RefreshState(bool completed);
    void Show(bool showScaleAnimation);
    // Deactivates the object within the call, whereas AnimatedHide leaves an active marker active
    // until it has shrunk.
    void Hide();
    void AnimatedHide();
    void Maximize();
    void Minimize();
    void AllowClickOn();
    void DontAllowClickOn();
    // Called by the state animations' events.
    void SetMinimizedState();
    void SetMaximizedState();

    std::int32_t Map() const { return map_; }
    std::int32_t Id() const { return id_; }
    bool DoesBubbleBounce() const { return doesBubbleBounce_; }
    bool IsMaximized() const { return isMaximized_; }
    bool IsScaleUpAnimating() const { return isScaleUpAnimating_; }
    bool IsClickable() const;
    float CurrentYPosition() const { return currentYPosition_; }
    float YPosStart() const { return yPosStart_; }

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    std::string typeName() const override { return "QuestView"; }

private:
    void OnMainButton();
    void SetRedesignLabel();
    void StopAnimations();
    void StopStateAnimations();
    void ResetLight();
    engine::Routine ScaleUp();
    engine::Routine HideAnimation();
    engine::Routine QuestBubbleBounce();
    engine::Routine LightVFXButtonAnimation();

    // The component's own transform, null until Awake.
    engine::Transform* mainRectTransform_ = nullptr;
    std::int32_t map_ = 0;
    std::int32_t id_ = 0;
    Clicked onClicked_;
    bool doesBubbleBounce_ = false;
    // Stays true after the first bounce. Until then StopAnimations returns at once.
    bool bounceEverStarted_ = false;
    engine::RoutineHandle bounceAnimation_;
    engine::RoutineHandle buttonLightVFXAnimation_;
    engine::RoutineHandle scaleAnimation_;
    bool isScaleUpAnimating_ = false;
    // The state last asked for. While an animation plays, it can be ahead of what the panels show.
    bool isMaximized_ = false;
    AnimationRoutinePtr minimizeAnimation_;
    AnimationRoutinePtr maximizeAnimation_;
    float currentYPosition_ = 0;
    float yPosStart_ = 0;
    engine::ListenerToken clickToken_;
    engine::ListenerToken languageToken_;
    // Tells OnDestroy whether languageToken_ stands for a subscription; a marker that is not a
    // redesign takes none.
    bool languageSubscribed_ = false;
};

}  // namespace tolvanne
