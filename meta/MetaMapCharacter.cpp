/*
 * Runs a map figure's speech bubble and its walk, two parts that share no state. The bubble is
 * shown and hidden by scaling its rectangle between 0 and a target, at once or through
 * AnimateBubble, and each such call first stops the animation in progress. The walk lives in
 * Update, which moves the figure from slot to slot along the path and asks SlotOf where the next
 * cell lies.
 */
#include "meta/MetaMapCharacter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "meta/MetaMapSlot.h"
#include "meta/MetaMapViewController.h"

namespace tolvanne {

namespace {

float Distance(engine::Vector3 a, engine::Vector3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

void MetaMapCharacter::Awake() {
    InstantHide();
    // Raises a zero or negative duration to a small positive one.
    timeToShowSpeechBubbleInSeconds = std::max(timeToShowSpeechBubbleInSeconds, 0.001f);
    // The handler captures this, so OnDestroy releases the subscription.
    if (engine::Button* button = speechBubbleButton.get())
        bubbleClicked_ = button->onClick.Subscribe([this] { AnimatedHide(); });
    if (engine::Canvas* canvas = speechBubbleCanvas.get()) canvas->setWorldCamera(engine::Camera::main());
}

void MetaMapCharacter::OnDestroy() {
    bubbleClicked_.Release();
}

void MetaMapCharacter::Initialize(engine::Camera* camera) {
    if (engine::Canvas* canvas = mainCanvas.get()) canvas->setWorldCamera(camera);
}

float MetaMapCharacter::bubbleScale() const {
    const engine::RectTransform* rect = speechBubbleRectTransform.get();
    return rect ? rect->localScale().x : 0;
}

std::string MetaMapCharacter::text() const {
    const engine::Text* label = textLabel.get();
    return label ? label->text() : std::string();
}

void MetaMapCharacter::SetBubbleScale(float k) {
    if (engine::RectTransform* rect = speechBubbleRectTransform.get()) rect->setLocalScale({k, k, k});
}

// Both routines write the same scale, so every show or hide comes through here first; two running
// together would fight over the bubble's size.
void MetaMapCharacter::StopBubble() {
    if (animatedShow.running()) StopRoutine(animatedShow);
    if (animatedHide.running()) StopRoutine(animatedHide);
    animatedShow = animatedHide = {};
}

void MetaMapCharacter::InstantShow() {
    StopBubble();
    SetBubbleScale(1);
}

void MetaMapCharacter::InstantHide() {
    StopBubble();
    SetBubbleScale(0);
}

void MetaMapCharacter::AnimatedSay(const std::string& text, float speechBubbleScaleMultiplier) {
    StopBubble();
    // The text goes in before the layout is rebuilt, so the bubble already has the new text's size
    // when it starts to open.
    if (engine::Text* label = textLabel.get()) label->setText(text);
    if (engine::RectTransform* rect = speechBubbleRectTransform.get())
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    // On an inactive object the text is still set, but no animation starts and the scale stays
    // where it was.
    if (!gameObject()->activeInHierarchy()) return;
    animatedShow =
        StartRoutine(AnimateBubble(speechBubbleScaleMultiplier, timeToShowSpeechBubbleInSeconds, showCurve));
}

void MetaMapCharacter::AnimatedHide() {
    StopBubble();
    if (!gameObject()->activeInHierarchy()) return;
    animatedHide = StartRoutine(AnimateBubble(0, timeToHideSpeechBubbleInSeconds, hideCurve));
}

engine::Routine MetaMapCharacter::AnimateBubble(float target, float seconds,
                                                std::optional<engine::AnimationCurve> curve) {
    // Starting from the present scale lets a bubble turn back halfway without a jump: hidden at
    // 0.6, it passes 0.3 when t is 0.5.
    const float start = bubbleScale();
    float at = 0;
    while (at < 1) {
        // The floor keeps a zero duration from dividing by zero.
        at += engine::Time::deltaTime() / std::max(seconds, 0.001f);
        float t = curve ? curve->Evaluate(at) : at;
        // Cuts off a curve's overshoot, so a value of 1.2 counts as 1.
        t = std::clamp(t, 0.f, 1.f);
        SetBubbleScale(start + (target - start) * t);
        co_await engine::Wait::NextFrame{};
    }
    // A curve need not end at exactly 1, so the target is set outright once the time is up.
    SetBubbleScale(target);
}

engine::Transform* MetaMapCharacter::SlotOf(std::int32_t node) const {
    const MetaMapViewController* view = controller.get();
    if (!view || path.empty()) return nullptr;
    const Vector2i cell = path[static_cast<std::size_t>(node) % path.size()];
    // Cells are stored row by row: with a width of 16, cell {11, 15} is slot 11 + 16 * 15 = 251.
    // The sum is made in 64 bits so that large coordinates cannot overflow before the range check.
    const std::int64_t index =
        static_cast<std::int64_t>(cell.x) + static_cast<std::int64_t>(gridWidth) * cell.y;
    if (cell.x < 0 || cell.y < 0 || index >= static_cast<std::int64_t>(view->grid.size())) return nullptr;
    const MetaMapSlot* slot = view->grid[static_cast<std::size_t>(index)].get();
    return slot ? slot->transform() : nullptr;
}

void MetaMapCharacter::Update() {
    if (!controller || path.empty()) return;
    if (!nextNodeTransform) {
        nextNodeTransform = SlotOf(pathNodeID);
        lastNodePosition = transform()->position();
        // A path through cells the grid lacks does not walk.
        if (!nextNodeTransform) return;
        currentPathSegmentLength = Distance(lastNodePosition, nextNodeTransform->position());
    }
    const engine::Vector3 here = transform()->position();
    const engine::Vector3 target = nextNodeTransform->position();
    // Arrival takes a frame of its own: the next node is chosen here and the walk to it starts in
    // the next Update. The modulo leads from the last cell back to the first.
    if (Distance(here, target) < kArrivalDistance) {
        pathNodeID = (pathNodeID + 1) % static_cast<std::int32_t>(path.size());
        nextNodeTransform = SlotOf(pathNodeID);
        progress = 0;
        lastNodePosition = here;
        currentPathSegmentLength = nextNodeTransform ? Distance(here, nextNodeTransform->position()) : 0;
        return;
    }
    // The time for a segment grows with its length, which keeps the speed even: at 1 second per
    // unit, a segment of 2.5 units takes 2.5 seconds. The floor covers segments of no length.
    progress +=
        engine::Time::deltaTime() / std::max(timeToGetToNodeInSeconds * currentPathSegmentLength, 0.01f);
    const float t = std::clamp(progress, 0.f, 1.f);
    // Interpolates from the segment's start, not from the current position, so frame steps do not
    // add up errors. The target is read anew each frame, so a slot that moves is still reached.
    transform()->setPosition({lastNodePosition.x + (target.x - lastNodePosition.x) * t,
                              lastNodePosition.y + (target.y - lastNodePosition.y) * t,
                              lastNodePosition.z + (target.z - lastNodePosition.z) * t});
}

}  // namespace tolvanne
