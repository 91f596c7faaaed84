/*
 * Turns pointer, selection and interactability changes into one visual state and applies it to the
 * target graphic. Event handlers flip a flag and call EvaluateAndTransition, which picks the state
 * by priority and passes it to DoStateTransition for a tint or a sprite swap. Disabling takes a
 * direct path, since EvaluateAndTransition does nothing on an inactive component.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/AssignIfChanged.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace engine {

void Selectable::setInteractable(bool on) {
    if (!AssignIfChanged(interactable_, on)) return;
    // Forgets a press in progress, so turning interaction back on doesn't bring the element back
    // as Pressed. The hover and selection flags are kept.
    if (!on) pointerDown_ = false;
    EvaluateAndTransition();
}

void Selectable::setTargetGraphic(Graphic* g) {
    targetGraphic_ = g;
    // The remembered sprite belongs to the former graphic; clearing the flag makes the next sprite
    // swap read it from the new one.
    haveNormalSprite_ = false;
    EvaluateAndTransition(true);
}

Image* Selectable::image() const {
    // Yields null both when there is no target graphic and when it is some other kind of graphic.
    return dynamic_cast<Image*>(targetGraphic_.get());
}

void Selectable::setTransition(Transition t) {
    transition_ = t;
    EvaluateAndTransition(true);
}

void Selectable::setColors(const ColorBlock& c) {
    colors_ = c;
    EvaluateAndTransition(true);
}

void Selectable::setSpriteState(const SpriteState& s) {
    spriteState_ = s;
    EvaluateAndTransition(true);
}

bool Selectable::IsInteractable() const {
    // Without a game object there are no canvas groups to ask, so the element's own flag decides.
    return interactable_ && (!gameObject() || CanvasGroup::AllowsInteraction(gameObject()));
}

void Selectable::Select() {
    // Asks the event system for the selection and leaves hasSelection_ alone; that flag changes in
    // OnSelect and OnDeselect. With no current event system this does nothing.
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void Selectable::Awake() {
    EnsureRectTransform();
    // A graphic assigned before Awake wins over the one on this object.
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
    // The matching exit, release or deselect may not arrive while disabled, so stale flags are
    // dropped here; otherwise the element could come back highlighted or pressed.
    pointerDown_ = pointerInside_ = hasSelection_ = false;
    DoStateTransition(SelectionState::Normal, true);
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The order of the tests is the priority. An element that is selected and hovered shows
    // Selected, and while held down it shows Pressed, even if the pointer has slid off it.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition(bool instant) {
    if (!isActiveAndEnabled()) return;
    DoStateTransition(currentSelectionState(), instant);
}

void Selectable::DoStateTransition(SelectionState state, bool) {
    Graphic* g = targetGraphic_.get();
    if (!g) return;
    // Transition::None matches neither branch and leaves the graphic untouched.
    if (transition_ == Transition::ColorTint) {
        Color c = colors_.normalColor;
        switch (state) {
            case SelectionState::Normal:
                c = colors_.normalColor;
                break;
            case SelectionState::Highlighted:
                c = colors_.highlightedColor;
                break;
            case SelectionState::Pressed:
                c = colors_.pressedColor;
                break;
            case SelectionState::Selected:
                c = colors_.selectedColor;
                break;
            case SelectionState::Disabled:
                c = colors_.disabledColor;
                break;
        }
        g->CrossFadeColor(c * colors_.colorMultiplier, colors_.fadeDuration, true, true);
    } else if (transition_ == Transition::SpriteSwap) {
        Image* img = image();
        if (!img) return;
        // Captured once per target graphic, on its first sprite swap, so later swaps don't replace
        // it.
        if (!haveNormalSprite_) {
            normalSprite_ = img->sprite();
            haveNormalSprite_ = true;
        }
        SpritePtr s;
        switch (state) {
            case SelectionState::Highlighted:
                s = spriteState_.highlightedSprite;
                break;
            case SelectionState::Pressed:
                s = spriteState_.pressedSprite;
                break;
            case SelectionState::Selected:
                s = spriteState_.selectedSprite;
                break;
            case SelectionState::Disabled:
                s = spriteState_.disabledSprite;
                break;
            // Normal has no sprite in SpriteState, so the override below receives a default
            // SpritePtr.
            default:
                break;
        }
        img->setOverrideSprite(s);
    }
}

void Selectable::OnPointerDown(PointerEventData& e) {
    // Other buttons don't press the element; OnPointerUp filters the same way, so releasing
    // another button can't end a left press.
    if (e.button != PointerEventData::InputButton::Left) return;
    pointerDown_ = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    pointerDown_ = false;
    EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    EvaluateAndTransition();
}

void Selectable::OnSelect() {
    hasSelection_ = true;
    EvaluateAndTransition();
}

void Selectable::OnDeselect() {
    hasSelection_ = false;
    EvaluateAndTransition();
}

}  // namespace engine
