/*
 * Declares a scrolling UI component whose simple settings are stored inline, while attaching
 * scrollbars, moving the content and handling pointer events go through out-of-line methods. The
 * two per-axis setters share one protected method that takes the axis as a number, 0 for x and 1
 * for y. Velocity, the drag flag and the bounds are fields of the component, so pointer handlers
 * and LateUpdate work on the same state.
 */
#pragma once
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

// The header names Scrollbar just through pointers and Ref, so a forward declaration is enough
// here; code that calls a bar's members needs its full header.
class Scrollbar;

// A viewport over a larger content rectangle, moved by dragging (with inertia) and by its
// normalized position; elastic or clamped at the edges. Movement settles in LateUpdate.
class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Event<Vector2> onValueChanged;

    RectTransform* content() const { return content_.get(); }
    // Stores the reference and nothing else. The velocity and the cached bounds keep the values
    // they had for the former content until they are next written.
    void setContent(RectTransform* r) { content_ = r; }
    // The visible area; its own rectangle when none is set.
    RectTransform* viewport() const { return viewport_.get(); }
    void setViewport(RectTransform* r) { viewport_ = r; }
    bool horizontal() const { return horizontal_; }
    void setHorizontal(bool on) { horizontal_ = on; }
    bool vertical() const { return vertical_; }
    void setVertical(bool on) { vertical_ = on; }
    MovementType movementType() const { return movementType_; }
    void setMovementType(MovementType m) { movementType_ = m; }
    float elasticity() const { return elasticity_; }
    void setElasticity(float e) { elasticity_ = e; }
    bool inertia() const { return inertia_; }
    void setInertia(bool on) { inertia_ = on; }
    float decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(float r) { decelerationRate_ = r; }
    float scrollSensitivity() const { return scrollSensitivity_; }
    void setScrollSensitivity(float s) { scrollSensitivity_ = s; }
    Scrollbar* horizontalScrollbar() const { return hBar_.get(); }
    void setHorizontalScrollbar(Scrollbar* s);
    Scrollbar* verticalScrollbar() const { return vBar_.get(); }
    void setVerticalScrollbar(Scrollbar* s);

    Vector2 velocity() const { return velocity_; }
    // Replaces both axes at once; to change one, read velocity() first and pass the other
    // component back.
    void setVelocity(Vector2 v) { velocity_ = v; }
    // Zeroes the velocity but leaves the dragging flag alone, so isDragging() can still return
    // true afterwards.
    void StopMovement() { velocity_ = {}; }
    bool isDragging() const { return dragging_; }

    // 0 shows the content's left (bottom) edge, 1 its right (top) edge.
    Vector2 normalizedPosition();
    void setNormalizedPosition(Vector2 p);
    // Not const, unlike the plain getters above, so it can't be called through a const ScrollRect.
    float horizontalNormalizedPosition();
    void setHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    float verticalNormalizedPosition();
    void setVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

    std::string typeName() const override { return "ScrollRect"; }
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

protected:
    // Virtual, so a subclass can step in where the content's position is set.
    virtual void SetContentAnchoredPosition(Vector2 position);
    void SetNormalizedPosition(float value, int axis);

private:
    // An axis-aligned rectangle kept as two corners. With min (0, 0) and max (200, 100), size() is
    // (200, 100) and center() is (100, 50). The defaulted comparison is exact, with no tolerance,
    // so a tiny float difference makes two bounds unequal.
    struct Bounds {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
        Vector2 center() const { return (min + max) * 0.5f; }
        bool operator==(const Bounds&) const = default;
    };
    RectTransform* viewRect() const;
    void EnsureLayoutHasRebuilt();
    void UpdateBounds();
    Bounds ContentBounds() const;
    Vector2 CalculateOffset(Vector2 delta) const;
    void UpdateScrollbars(Vector2 offset);
    void UpdatePrevData();
    Vector2 LocalCursor(const PointerEventData& e) const;

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    Ref<Scrollbar> hBar_, vBar_;
    ListenerToken hToken_, vToken_;
    bool horizontal_ = true, vertical_ = true;
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float scrollSensitivity_ = 1;

    Vector2 velocity_;
    bool dragging_ = false;
    bool scrolling_ = false;
    Vector2 pointerStartLocal_;
    Vector2 contentStartPosition_;
    Bounds viewBounds_, contentBounds_, prevViewBounds_, prevContentBounds_;
    Vector2 prevPosition_;
    bool updatingBars_ = false;
};

}  // namespace engine
