/*
 * Holds the state shared by drawn UI elements and turns it into a quad. Setters request a UI
 * update only when a value really changes. While enabled, the graphic is registered on its
 * RectTransform, and Emit combines its colour and greyscale state with the corners and clip
 * prepared in the draw item.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/AssignIfChanged.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Graphic::setColor(Color c) {
    if (!AssignIfChanged(color_, c)) return;
    SetVerticesDirty();
}

void Graphic::setRaycastTarget(bool on) {
    if (!AssignIfChanged(raycastTarget_, on)) return;
    SetVerticesDirty();
}

void Graphic::setGreyscale(bool on) {
    if (!AssignIfChanged(greyscale_, on)) return;
    SetMaterialDirty();
}

void Graphic::setTint(Color c) {
    if (!AssignIfChanged(tint_, c)) return;
    SetVerticesDirty();
}

// Transitions land at once: nothing in the game waits on their in-between colours.
void Graphic::CrossFadeColor(Color target, float, bool, bool useAlpha) {
    // Without useAlpha the current tint alpha is kept and only the colour channels change.
    setTint(useAlpha ? target : target.withAlpha(tint_.a));
}

void Graphic::CrossFadeAlpha(float alpha, float, bool) {
    setTint(tint_.withAlpha(alpha));
}

Canvas* Graphic::canvas() const {
    // The walk starts at the object itself; objects without a RectTransform are passed over.
    for (const GameObject* g = gameObject(); g; g = g->parent())
        if (auto* r = RectTransform::From(g->transform()))
            if (Canvas* c = r->canvas()) return c;
    return nullptr;
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
}

void Graphic::SetVerticesDirty() {
    if (isActiveAndEnabled()) UiSystem::Touch();
}

void Graphic::SetLayoutDirty() {
    if (!isActiveAndEnabled()) return;
    if (auto* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

Color Graphic::FinalColor(float groupAlpha) const {
    Color c = color_ * tint_;
    // The group alpha scales alpha alone: 0.8 in a group at 0.5 gives 0.4.
    c.a *= groupAlpha;
    return c;
}

void Graphic::Emit(const UiDrawItem& item, DrawList& out) const {
    DrawQuad q;
    q.corners = item.corners;
    q.color = FinalColor(item.groupAlpha);
    q.greyscale = greyscale_;
    q.clipped = item.clipped;
    q.clip = item.clip;
    out.items.emplace_back(std::move(q));
}

void Graphic::OnEnable() {
    if (auto* rt = rectTransform()) rt->graphic_ = this;
    UiSystem::Touch();
    SetLayoutDirty();
}

void Graphic::OnDisable() {
    // Unregisters only if the slot still holds this graphic, so one that has replaced it stays.
    if (auto* rt = rectTransform(); rt && rt->graphic_ == this) rt->graphic_ = nullptr;
    UiSystem::Touch();
    // Marks directly, because SetLayoutDirty returns early for an inactive component.
    if (auto* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

}  // namespace engine
