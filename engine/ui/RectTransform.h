#pragma once
#include <array>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Affine2D.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;
class UiClipper;
class UIBehaviour;
class ILayoutElement;
class ILayoutController;
class ILayoutGroup;
class ILayoutIgnorer;

// A transform with a rectangle: anchors in the parent's rectangle, a pivot, an anchored position
// and a size delta. The rectangle, the local position and the world matrix follow from them;
// a change recomputes what depends on it (children's rectangles, world caches) and nothing else.
class RectTransform final : public Transform {
public:
    // The rect transform behind a transform, or null; cheaper than a dynamic cast.
    static RectTransform* From(Transform* t) {
        return t && typeid(*t) == typeid(RectTransform) ? static_cast<RectTransform*>(t) : nullptr;
    }

    enum class Edge { Left, Right, Top, Bottom };
    enum class Axis { Horizontal, Vertical };

    RectTransform() = default;

    Vector2 anchorMin() const;
    void setAnchorMin(Vector2 v);
    Vector2 anchorMax() const;
    void setAnchorMax(Vector2 v);
    Vector2 pivot() const;
    void setPivot(Vector2 v);
    Vector2 anchoredPosition() const;
    void setAnchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const;
    void setAnchoredPosition3D(Vector3 v);
    Vector2 sizeDelta() const;
    void setSizeDelta(Vector2 v);
    // Corner offsets from the anchors (lower left and upper right).
    Vector2 offsetMin() const;
    void setOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void setOffsetMax(Vector2 v);

    // The rectangle in local space (its origin is the pivot).
    RectF rect() const;
    Vector2 size() const;

    // Bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    void GetWorldCorners(Vector3 out[4]) const;

    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Pending recomputes happen at once (they always do here; kept for callers that ask).
    void ForceUpdateRectTransforms() {}

    // Local space to world, as a 2D map; cached until something above changes.
    const Affine2D& worldMatrix() const;
    Vector2 WorldToLocal(Vector2 world) const { return worldMatrix().Inverse().Apply(world); }
    Vector2 LocalToWorld(Vector2 local) const { return worldMatrix().Apply(local); }
    // For a rect under a plain transform: true (and caches dropped) when that transform moved.
    bool RevalidatePlainParent() const;

    // UI components on this object (set while they are enabled).
    Graphic* graphic() const { return graphic_; }
    CanvasGroup* canvasGroup() const { return group_; }
    Canvas* canvas() const { return canvas_; }
    UiClipper* clipper() const { return clipper_; }

    // The object's components by UI role, cast once and kept while the component list is the same.
    struct Roles {
        std::vector<std::pair<const Component*, int>> snapshot;  // pointer and instance id
        std::vector<UIBehaviour*> behaviours;
        std::vector<ILayoutElement*> elements;
        std::vector<ILayoutController*> controllers;
        std::vector<ILayoutGroup*> groups;
        std::vector<ILayoutIgnorer*> ignorers;
        std::vector<const Component*> elementOwners, controllerOwners, groupOwners;
    };
    const Roles& roles() const;

    std::string typeName() const override { return "RectTransform"; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    void OnTransformChanged() override;
    void OnParentChanged() override;
    void OnChildrenChanged() override;

private:
    friend class Graphic;
    friend class CanvasGroup;
    friend class Canvas;
    friend class UiClipper;

    void EnsureInit() const;
    Vector2 AnchorReference() const;  // where the anchors put the pivot, in the parent's space
    RectF ParentRect() const;
    void Recalculate();  // rectangle and local position from the fields
    void ApplyLocalPosition();
    void MarkWorldDirty() const;
    void NotifyDimensionsChanged();
    void NotifyParentLayout() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    mutable Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100, 100};
    mutable RectF rect_{-50, -50, 100, 100};
    mutable bool init_ = false;
    bool syncing_ = false;
    mutable bool worldDirty_ = true;
    mutable Affine2D world_;
    mutable Affine2D plainParent_;
    mutable Roles roles_;

    Graphic* graphic_ = nullptr;
    CanvasGroup* group_ = nullptr;
    Canvas* canvas_ = nullptr;
    UiClipper* clipper_ = nullptr;
};

}  // namespace engine
