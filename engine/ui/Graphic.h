#pragma once
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/DrawList.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UiDrawItem.h"

namespace engine {

class Canvas;

// Something drawn on a canvas: a colour, a raycast target flag, and the draw commands it emits
// for its prepared screen rectangle. At most one graphic per object.
class Graphic : public UIBehaviour {
public:
    Color color() const { return color_; }
    void setColor(Color c);
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on);
    // Drawn through a greyscale material.
    bool greyscale() const { return greyscale_; }
    void setGreyscale(bool on);

    // The colour transitions of selectables multiply in here, apart from the colour itself.
    Color tint() const { return tint_; }
    void setTint(Color c);
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    // The nearest enabled canvas above (or on) this object.
    Canvas* canvas() const;

    void SetAllDirty();
    void SetVerticesDirty();
    void SetLayoutDirty();
    void SetMaterialDirty() { SetVerticesDirty(); }

    // Emits this graphic's commands for one prepared frame.
    virtual void Emit(const UiDrawItem& item, DrawList& out) const;
    // Whether it has anything to draw (raycasts reach graphics without geometry too).
    virtual bool hasGeometry() const { return true; }
    // A finer hit test inside the rectangle (screen point); true by default.
    virtual bool IsRaycastLocationValid(Vector2 /*screen*/) const { return true; }

    // Colour with the tint and the given canvas group alpha applied.
    Color FinalColor(float groupAlpha) const;

    void Awake() override { EnsureRectTransform(); }
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }

protected:
    Color color_ = Color::white();

private:
    bool raycastTarget_ = true;
    bool greyscale_ = false;
    Color tint_ = Color::white();
};

}  // namespace engine
