#pragma once
#include "engine/core/Component.h"

namespace engine {

class RectTransform;

// Base of UI components: the rect transform tells them when their rectangle, parent,
// children or canvas changed.
class UIBehaviour : public Component {
public:
    bool IsActive() const { return isActiveAndEnabled(); }
    RectTransform* rectTransform() const;
    // UI elements live on rect transforms: one replaces the plain transform when missing.
    RectTransform* EnsureRectTransform();

    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnTransformChildrenChanged() {}
    virtual void OnCanvasHierarchyChanged() {}
    virtual void OnCanvasGroupChanged() {}
    virtual void OnDidApplyAnimationProperties() {}
};

}  // namespace engine
