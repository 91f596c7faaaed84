#pragma once
#include "engine/render/Sprite.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

// Clips the elements below it (drawing and raycasts) to its rectangle on screen.
class UiClipper : public UIBehaviour {
public:
    // The clip rectangle in the object's local space.
    virtual RectF LocalClipRect() const;
    // Whether the object's own graphic is drawn (raycasts reach it either way).
    virtual bool drawsOwnGraphic() const { return true; }

    void Awake() override { EnsureRectTransform(); }
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
