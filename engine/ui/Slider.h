/*
 * Declares a ranged value control that inherits its state and look from Selectable and adds
 * pointer dragging. Both public value setters share a private Set, and one private redraw places
 * the fill and the handle, including after the slider's own rectangle changes size.
 */
#pragma once
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Image;
class RectTransform;

// A value in [min, max] shown by a fill rectangle (its anchors, or its fill amount when the
// fill is a filled image) and a handle; values are clamped to the range when set.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    // axis() and reverse() split this into an axis and a sense, which the layout and pointer code
    // use.
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Event<float> onValueChanged;

    RectTransform* fillRect() const { return fillRect_.get(); }
    void setFillRect(RectTransform* r);
    RectTransform* handleRect() const { return handleRect_.get(); }
    void setHandleRect(RectTransform* r);
    Direction direction() const { return direction_; }
    void setDirection(Direction d);
    float minValue() const { return min_; }
    void setMinValue(float v);
    float maxValue() const { return max_; }
    void setMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool on);
    float value() const;
    void setValue(float v) { Set(v, true); }
    // Clamps and redraws like setValue, but raises no event.
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    // Takes a fraction of the range: 0.25 on 10 to 20 sets 12.5, or 13 with whole numbers.
    void setNormalizedValue(float v);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

    std::string typeName() const override { return "Slider"; }
    void OnEnable() override;
    void OnRectTransformDimensionsChange() override { UpdateVisuals(); }

private:
    void Set(float v, bool notify);
    float Clamp(float v) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    // 0 selects x and width, 1 selects y and height.
    int axis() const {
        return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
    }
    // True where the value grows towards smaller coordinates, so positions use 1 minus the
    // fraction.
    bool reverse() const {
        return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    }

    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
    // The Image found on fillRect_'s object, or null if it has none.
    Ref<Image> fillImage_;
    Direction direction_ = Direction::LeftToRight;
    // The setters don't require min_ to be below max_.
    float min_ = 0, max_ = 1;
    bool wholeNumbers_ = false;
    // Written through Set, which clamps it and rounds it when whole numbers are on.
    float value_ = 0;
};

}  // namespace engine
