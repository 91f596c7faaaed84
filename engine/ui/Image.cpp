/*
 * Turns an image's settings into layout sizes and a draw quad. Setters store a value and mark the
 * graphic dirty when it changed; layout reads the minimum and preferred sizes, and Emit copies the
 * drawing state into a DrawQuad. Measuring and drawing both go through overrideSprite(), so an
 * override replaces the plain sprite in both, and pixelsPerUnit() turns sprite pixels into canvas
 * units.
 */
#include "engine/ui/Image.h"

#include "engine/core/AssignIfChanged.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::setSprite(SpritePtr s) {
    if (!AssignIfChanged(sprite_, std::move(s))) return;
    SetAllDirty();
}

void Image::setOverrideSprite(SpritePtr s) {
    if (!AssignIfChanged(override_, std::move(s))) return;
    SetAllDirty();
}

// Type, sprites and multiplier feed the layout sizes, so their setters call SetAllDirty; the fill
// settings do not and call SetVerticesDirty.
void Image::setType(Type t) {
    if (!AssignIfChanged(type_, t)) return;
    SetAllDirty();
}

void Image::setFillMethod(FillMethod m) {
    if (!AssignIfChanged(fillMethod_, m)) return;
    // An origin number means a different side under each method, so the old one is dropped. Set
    // the method before the origin.
    fillOrigin_ = 0;
    SetVerticesDirty();
}

void Image::setFillAmount(float f) {
    f = f < 0 ? 0 : (f > 1 ? 1 : f);
    if (!AssignIfChanged(fillAmount_, f)) return;
    SetVerticesDirty();
}

void Image::setFillClockwise(bool on) {
    if (!AssignIfChanged(fillClockwise_, on)) return;
    SetVerticesDirty();
}

void Image::setFillOrigin(int o) {
    if (!AssignIfChanged(fillOrigin_, o)) return;
    SetVerticesDirty();
}

void Image::setFillCenter(bool on) {
    if (!AssignIfChanged(fillCenter_, on)) return;
    SetVerticesDirty();
}

void Image::setPreserveAspect(bool on) {
    if (!AssignIfChanged(preserveAspect_, on)) return;
    SetVerticesDirty();
}

void Image::setPixelsPerUnitMultiplier(float m) {
    // The floor keeps a zero or negative multiplier out of the divisions by pixelsPerUnit().
    m = m < 0.01f ? 0.01f : m;
    if (!AssignIfChanged(ppuMultiplier_, m)) return;
    SetAllDirty();
}

// With multiplier 1, a sprite of 200 pixels per unit on a canvas with reference 100 gives 2, so 64
// sprite pixels take 32 units. 100 stands in for a missing sprite or canvas.
float Image::pixelsPerUnit() const {
    const SpritePtr s = overrideSprite();
    const float spritePpu = s ? s->pixelsPerUnit : 100;
    const Canvas* c = canvas();
    const float ref = c ? c->referencePixelsPerUnit() : 100;
    return spritePpu / ref * ppuMultiplier_;
}

bool Image::hasBorder() const {
    const SpritePtr s = overrideSprite();
    return s && (s->border[0] + s->border[1] + s->border[2] + s->border[3]) > 0;
}

void Image::SetNativeSize() {
    const SpritePtr s = overrideSprite();
    auto* rt = rectTransform();
    if (!s || !rt) return;
    const float ppu = pixelsPerUnit();
    // Bringing the anchors together makes sizeDelta the full size instead of an addition to the
    // span between them.
    rt->setAnchorMax(rt->anchorMin());
    rt->setSizeDelta({s->rect.width / ppu, s->rect.height / ppu});
    SetAllDirty();
}

float Image::minWidth() const {
    const SpritePtr s = overrideSprite();
    if (!s || (type_ != Type::Sliced && type_ != Type::Tiled)) return 0;
    return (s->border[0] + s->border[2]) / pixelsPerUnit();
}

float Image::minHeight() const {
    const SpritePtr s = overrideSprite();
    if (!s || (type_ != Type::Sliced && type_ != Type::Tiled)) return 0;
    return (s->border[1] + s->border[3]) / pixelsPerUnit();
}

float Image::preferredWidth() const {
    const SpritePtr s = overrideSprite();
    if (!s) return 0;
    // Sliced and tiled sprites can stretch or repeat their middle, so they prefer no more than
    // their borders.
    if (type_ == Type::Sliced || type_ == Type::Tiled) return (s->border[0] + s->border[2]) / pixelsPerUnit();
    return s->rect.width / pixelsPerUnit();
}

float Image::preferredHeight() const {
    const SpritePtr s = overrideSprite();
    if (!s) return 0;
    if (type_ == Type::Sliced || type_ == Type::Tiled) return (s->border[1] + s->border[3]) / pixelsPerUnit();
    return s->rect.height / pixelsPerUnit();
}

void Image::Emit(const UiDrawItem& item, DrawList& out) const {
    DrawQuad q;
    q.corners = item.corners;
    q.sprite = overrideSprite();
    q.color = FinalColor(item.groupAlpha);
    // Slicing and tiling need a sprite; without one they fall back to Simple, while a flat colour
    // can still be Filled.
    q.type = q.sprite ? type_ : (type_ == Type::Filled ? Type::Filled : Type::Simple);
    q.fillMethod = fillMethod_;
    q.fillOrigin = fillOrigin_;
    q.fillAmount = fillAmount_;
    q.fillClockwise = fillClockwise_;
    q.preserveAspect = preserveAspect_ && q.sprite && (type_ == Type::Simple || type_ == Type::Filled);
    q.greyscale = greyscale();
    q.clipped = item.clipped;
    q.clip = item.clip;
    out.items.emplace_back(std::move(q));
}

}  // namespace engine
