/*
 * Declares a draggable value control on top of Selectable, which supplies the interactable check
 * and the pressed and highlighted looks. Setting the value, size, direction or step count leads to
 * the same private redraw, and both public value setters share one private Set that differs in
 * whether it notifies.
 */
#pragma once
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

// A value in [0, 1] and a handle size in [0, 1]: the handle covers `size` of its area and
// travels over the rest as the value goes from 0 to 1.
class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Event<float> onValueChanged;

    RectTransform* handleRect() const { return handleRect_.get(); }
    void setHandleRect(RectTransform* r);
    Direction direction() const { return direction_; }
    void setDirection(Direction d);
    // Returns the value rounded to the nearest step when there are at least two steps, so it can
    // differ from what was last set.
    float value() const;
    void setValue(float v) { Set(v, true); }
    // Still moves the handle; it just skips onValueChanged, which lets a listener write back
    // without triggering itself.
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float size() const { return size_; }
    void setSize(float s);
    int numberOfSteps() const { return steps_; }
    void setNumberOfSteps(int n);

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    // Turns the drag threshold off for this press.
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

    std::string typeName() const override { return "Scrollbar"; }
    void OnEnable() override;
    void OnRectTransformDimensionsChange() override { UpdateVisuals(); }

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    float PointerValue(const PointerEventData& e) const;
    // 0 for horizontal and 1 for vertical; it picks x or y in the anchor and pointer calculations.
    int axis() const {
        return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
    }
    // True where the value grows against the coordinate, towards smaller x or y.
    bool reverse() const {
        return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    }

    Ref<RectTransform> handleRect_;
    Direction direction_ = Direction::LeftToRight;
    // Clamped to [0, 1] but not rounded to a step.
    float value_ = 0;
    float size_ = 0.2f;
    int steps_ = 0;
    // Distance along the track, in its local units, taken off the pointer position during a drag.
    // OnBeginDrag sets it, before OnDrag uses it.
    float dragOffset_ = 0;
};

}  // namespace engine
