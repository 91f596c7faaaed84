#pragma once
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Canvas;

// Sets its canvas's scale factor from the screen: constant pixel size, a reference resolution
// matched by width, height or a blend of both, or a physical size through the screen's dpi.
class CanvasScaler : public UIBehaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
    enum class Unit { Centimeters, Millimeters, Inches, Points, Picas };

    ScaleMode uiScaleMode() const { return uiScaleMode_; }
    void setUiScaleMode(ScaleMode m) {
        uiScaleMode_ = m;
        Handle();
    }
    Vector2 referenceResolution() const { return referenceResolution_; }
    void setReferenceResolution(Vector2 r) {
        referenceResolution_ = r;
        Handle();
    }
    ScreenMatchMode screenMatchMode() const { return screenMatchMode_; }
    void setScreenMatchMode(ScreenMatchMode m) {
        screenMatchMode_ = m;
        Handle();
    }
    // 0 matches the width, 1 the height; in between blends them logarithmically.
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void setMatchWidthOrHeight(float v) {
        matchWidthOrHeight_ = v < 0 ? 0 : (v > 1 ? 1 : v);
        Handle();
    }
    // The factor of constant pixel size mode.
    float scaleFactor() const { return scaleFactor_; }
    void setScaleFactor(float s) {
        scaleFactor_ = s < 0.01f ? 0.01f : s;
        Handle();
    }
    float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void setReferencePixelsPerUnit(float v) {
        referencePixelsPerUnit_ = v;
        Handle();
    }
    Unit physicalUnit() const { return physicalUnit_; }
    void setPhysicalUnit(Unit u) {
        physicalUnit_ = u;
        Handle();
    }
    float fallbackScreenDPI() const { return fallbackScreenDPI_; }
    void setFallbackScreenDPI(float d) {
        fallbackScreenDPI_ = d;
        Handle();
    }
    float defaultSpriteDPI() const { return defaultSpriteDPI_; }
    void setDefaultSpriteDPI(float d) {
        defaultSpriteDPI_ = d;
        Handle();
    }
    float dynamicPixelsPerUnit = 1;

    // The factor last given to the canvas.
    float currentScaleFactor() const { return current_; }

    // Recomputes from the screen; the engine calls it every frame before layout.
    virtual void Handle();

    std::string typeName() const override { return "CanvasScaler"; }
    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual void HandleWorldCanvas();
    virtual void HandleConstantPixelSize();
    virtual void HandleScaleWithScreenSize();
    virtual void HandleConstantPhysicalSize();
    void SetScaleFactor(float s);
    void SetReferencePixelsPerUnit(float v);
    Canvas* canvas() const;

private:
    mutable Ref<Canvas> canvas_;  // looked up once, again only after it is gone
    ScaleMode uiScaleMode_ = ScaleMode::ConstantPixelSize;
    Vector2 referenceResolution_{800, 600};
    ScreenMatchMode screenMatchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight_ = 0;
    float scaleFactor_ = 1;
    float referencePixelsPerUnit_ = 100;
    Unit physicalUnit_ = Unit::Points;
    float fallbackScreenDPI_ = 96;
    float defaultSpriteDPI_ = 96;
    float current_ = 1;
};

}  // namespace engine
