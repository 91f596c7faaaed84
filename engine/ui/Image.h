#pragma once
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

// A sprite (or a flat colour) drawn simple, sliced, tiled or filled.
class Image : public Graphic, public ILayoutElement {
public:
    using Type = ImageType;

    // Fill origins by method: horizontal Left 0 / Right 1; vertical Bottom 0 / Top 1;
    // radial: corners or edges counted from bottom (left) clockwise.
    SpritePtr sprite() const { return sprite_; }
    void setSprite(SpritePtr s);
    SpritePtr overrideSprite() const { return override_ ? override_ : sprite_; }
    void setOverrideSprite(SpritePtr s);
    Type type() const { return type_; }
    void setType(Type t);
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m);
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float f);  // clamped to [0, 1]
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool on);
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int o);
    bool fillCenter() const { return fillCenter_; }
    void setFillCenter(bool on);
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on);
    float pixelsPerUnitMultiplier() const { return ppuMultiplier_; }
    void setPixelsPerUnitMultiplier(float m);

    // Sprite pixels per canvas unit.
    float pixelsPerUnit() const;
    bool hasBorder() const;
    // Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();

    float minWidth() const override;
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1; }
    float minHeight() const override;
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1; }

    void Emit(const UiDrawItem& item, DrawList& out) const override;
    std::string typeName() const override { return "Image"; }

private:
    SpritePtr sprite_;
    SpritePtr override_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1;
    bool fillClockwise_ = true;
    int fillOrigin_ = 0;
    bool fillCenter_ = true;
    bool preserveAspect_ = false;
    float ppuMultiplier_ = 1;
};

}  // namespace engine
