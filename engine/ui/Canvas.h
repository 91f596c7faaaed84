#pragma once
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// Where UI elements below it are drawn. A root canvas in screen space drives its own rectangle
// to cover the screen (origin bottom-left, one unit = scaleFactor pixels). A nested canvas draws
// with its parent unless it overrides sorting, in which case it sorts among the roots.
class Camera;

class Canvas : public UIBehaviour {
public:
    RenderMode renderMode() const { return renderMode_; }
    void setRenderMode(RenderMode m);
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order);
    bool overrideSorting() const { return overrideSorting_; }
    void setOverrideSorting(bool on);
    float scaleFactor() const { return scaleFactor_; }
    void setScaleFactor(float s);
    float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void setReferencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; }
    float planeDistance() const { return planeDistance_; }
    void setPlaneDistance(float d) { planeDistance_ = d; }
    bool pixelPerfect = false;
    // The camera a world-space canvas is seen through (the main camera when none is set).
    Camera* worldCamera() const { return worldCamera_.get(); }
    void setWorldCamera(Camera* c);
    // The camera that maps this canvas's world to the screen, or null (screen-space canvases).
    Camera* mappingCamera() const;

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // Sorts on its own: a root, or a nested canvas that overrides sorting.
    bool isSortingRoot() const { return isRootCanvas() || overrideSorting_; }
    // The sorting order actually used: inherited from the parent unless overridden.
    int effectiveSortingOrder() const;

    // World position of an element below this canvas to screen pixels, and back.
    Vector2 WorldToScreen(Vector2 world) const;
    Vector2 ScreenToWorld(Vector2 screen) const;

    // Canvases recompute their rectangles and layouts now (the engine does it before drawing).
    static void ForceUpdateCanvases();

    std::string typeName() const override { return "Canvas"; }
    void Awake() override { EnsureRectTransform(); }
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

    // Screen-space roots cover the screen; called on enable, on scale changes and each frame.
    void ApplyRootRect();

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1;
    float referencePixelsPerUnit_ = 100;
    float planeDistance_ = 100;
    Ref<Camera> worldCamera_;
};

}  // namespace engine
