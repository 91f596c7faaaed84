/*
 * Holds the data of one pointer that UI handlers take by reference; ScrollRect, for one, reads the
 * button, position and scroll delta from it.
 */
#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

class GameObject;

// One pointer's state as handlers see it. `used` lets a handler tell others it took the event.
struct PointerEventData {
    enum class InputButton { Left, Right, Middle };

    int pointerId = 0;
    InputButton button = InputButton::Left;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    float clickTime = 0;
    int clickCount = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    bool used = false;

    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerClick;
    Ref<GameObject> pointerDrag;
    Ref<GameObject> lastPress;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;

    // This only raises the flag; handlers that care have to read it, and it stays up until
    // Reset().
    void Use() { used = true; }
    void Reset() { used = false; }
    // The test is against exact zero, so the smallest movement counts.
    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
};

}  // namespace engine
