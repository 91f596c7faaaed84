/*
 * Switches a button's image between two sprites, choosing the starting one whenever the component
 * is enabled; both setters go through Put.
 */
#include "meta/ButtonImageSwap.h"

#include "engine/core/Transform.h"
#include "engine/ui/Image.h"

namespace tolvanne {

void ButtonImageSwap::OnEnable() {
    if (SwapOnStart)
        SetActive();
    else
        SetInactive();
}

void ButtonImageSwap::SetActive() {
    Put(active, onTabParent.get());
}

void ButtonImageSwap::SetInactive() {
    Put(inactive, offTabParent.get());
}

void ButtonImageSwap::Put(const engine::SpritePtr& sprite, engine::Transform* parent) {
    engine::Image* image = myImage.get();
    if (!image) return;
    image->setSprite(sprite);
    // The sprite changes even when no move happens, since a null container only skips the move.
    if (swapParent && parent) image->transform()->SetParent(parent, false);
}

}  // namespace tolvanne
