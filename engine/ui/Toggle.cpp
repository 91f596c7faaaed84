/*
 * Holds an on/off value and fades a graphic to match it. Clicks and both public setters go through
 * Set, which checks the group's rule, stores the value, lets the group switch the others off,
 * updates the graphic and then raises the event if asked.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::setGraphic(Graphic* g) {
    graphic_ = g;
    UpdateGraphic();
}

void Toggle::setGroup(ToggleGroup* g) {
    if (group_.get() == g) return;
    if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
    group_ = g;
    // An inactive toggle joins the list later, in OnEnable.
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(this);
        if (isOn_) g->NotifyToggleOn(this);
    }
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    ToggleGroup* g = group_.get();
    // The group keeps its last toggle on unless it allows none.
    if (!on && g && g->isActiveAndEnabled() && !g->allowSwitchOff() && isActiveAndEnabled()) {
        bool other = false;
        for (Toggle* t : g->ActiveToggles()) other = other || t != this;
        if (!other) return;
    }
    // Stored before the group is told: the group switches the others off through this same method,
    // and the check above lets them go because this toggle already counts as on.
    isOn_ = on;
    if (on && g && g->isActiveAndEnabled() && isActiveAndEnabled()) g->NotifyToggleOn(this, notify);
    UpdateGraphic();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::UpdateGraphic() const {
    if (Graphic* g = graphic_.get()) g->CrossFadeAlpha(isOn_ ? 1.f : 0.f, 0, true);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    if (!IsActive() || !IsInteractable()) return;
    setIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.get()) {
        g->RegisterToggle(this);
        if (isOn_) g->NotifyToggleOn(this, false);
    }
    UpdateGraphic();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

}  // namespace engine
