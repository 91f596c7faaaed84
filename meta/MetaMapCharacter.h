/*
 * Declares a walking, speaking map figure whose settings and running state are both public fields.
 * The bubble side is driven by calls and by clicks on the bubble, the walk side by Update alone.
 * The walk needs a view and a path; without either, the figure stays where it is and can still
 * speak.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscription.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "framework/utilities/grid/Vector2i.h"

namespace engine {
class Button;
class Camera;
class Canvas;
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace tolvanne {

class MetaMapViewController;

// A figure on the map with a speech bubble the tutorial makes speak. With a view set, it walks a
// looped path over the view's slot grid.
class MetaMapCharacter : public engine::Component {
public:
    // A node counts as reached within this distance, so the figure need not hit the slot's
    // position exactly.
    static constexpr float kArrivalDistance = 0.075f;

    engine::Ref<MetaMapViewController> controller;
    engine::Ref<engine::Canvas> mainCanvas;
    // Must match the row length of the view's grid, since it turns a cell into a slot index. The
    // default path's farthest cell, {15, 30}, lies at slot 495.
    std::int32_t gridWidth = 16;
    // Seconds per unit of distance, not per node: a longer segment takes proportionally longer.
    float timeToGetToNodeInSeconds = 1;
    engine::Ref<engine::RectTransform> speechBubbleRectTransform;
    engine::Ref<engine::Canvas> speechBubbleCanvas;
    engine::Ref<engine::GameObject> speechBubble;
    engine::Ref<engine::Text> textLabel;
    engine::Ref<engine::Button> speechBubbleButton;
    float timeToShowSpeechBubbleInSeconds = 0.25f;
    float timeToHideSpeechBubbleInSeconds = 0.2f;
    // Without a curve the bubble scales linearly.
    std::optional<engine::AnimationCurve> showCurve;
    std::optional<engine::AnimationCurve> hideCurve;
    static std::vector<Vector2i> DefaultPath() {
        return {{11, 15}, {11, 24}, {15, 24}, {15, 30}, {7, 30}, {7, 24}, {11, 24}};
    }
    std::vector<Vector2i> path = DefaultPath();
    // Index of the cell being walked to, not of the one last reached.
    std::int32_t pathNodeID = 0;
    engine::Ref<engine::Transform> nextNodeTransform;
    // Start of the current segment; progress runs from 0 to 1 between it and the next node.
    engine::Vector3 lastNodePosition;
    float currentPathSegmentLength = 0;
    float progress = 0;
    engine::RoutineHandle animatedShow;
    engine::RoutineHandle animatedHide;

    void Initialize(engine::Camera* camera);
    void AnimatedSay(const std::string& text, float speechBubbleScaleMultiplier);
    void AnimatedHide();
    void InstantShow();
    void InstantHide();
    // Does nothing, whatever layer is passed.
    void SetLayer(int) {}
    float bubbleScale() const;
    std::string text() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    std::string typeName() const override { return "MetaMapCharacter"; }

private:
    engine::Transform* SlotOf(std::int32_t node) const;
    void SetBubbleScale(float k);
    void StopBubble();
    engine::Routine AnimateBubble(float target, float seconds, std::optional<engine::AnimationCurve> curve);

    engine::Subscription bubbleClicked_;
};

}  // namespace tolvanne
