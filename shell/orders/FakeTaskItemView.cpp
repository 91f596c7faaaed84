/*
 * The availability flag and the object's visibility change together, so a view lent to a flight is
 * shown and one given back is hidden. A new view starts unavailable and can be lent again only
 * after its first Disable.
 */
#include "shell/orders/FakeTaskItemView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace tolvanne {

void FakeTaskItemView::SetSprite(const engine::SpritePtr& sprite) {
    if (itemImage) itemImage->setSprite(sprite);
}

void FakeTaskItemView::SetPosition(engine::Vector3 worldPosition) {
    transform()->setPosition(worldPosition);
}

void FakeTaskItemView::Enable() {
    isAvailable = false;
    gameObject()->SetActive(true);
}

void FakeTaskItemView::Disable() {
    isAvailable = true;
    gameObject()->SetActive(false);
}

}  // namespace tolvanne
