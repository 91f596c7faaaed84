/*
 * Swaps the button's image between the selected sprite and the one it wore at Awake, and keeps
 * state in step. Awake must run before any Deselect, because it captures the sprite that Deselect
 * puts back.
 */
#include "framework/ui/CustomButtonSelectable.h"

#include "engine/ui/Image.h"

namespace tolvanne {

void CustomButtonSelectable::Awake() {
    CustomButton::Awake();
    if (engine::Image* img = image()) normal = img->sprite();
}

void CustomButtonSelectable::OnEnable() {
    CustomButton::OnEnable();
    if (selectOnStart) {
        state = false;
        ChangeState();
    }
}

void CustomButtonSelectable::Select() {
    engine::Image* img = image();
    // With no image nothing can be swapped, so state stays as it was.
    if (!img) return;
    img->setSprite(selectedImage);
    state = true;
}

void CustomButtonSelectable::Deselect() {
    engine::Image* img = image();
    if (!img) return;
    img->setSprite(normal);
    state = false;
}

void CustomButtonSelectable::ChangeState() {
    if (state)
        Select();
    else
        Deselect();
}

}  // namespace tolvanne
