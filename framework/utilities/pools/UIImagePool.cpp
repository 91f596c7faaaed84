/*
 * Shows and hides pooled images through their game object's active flag, ignoring items no longer
 * alive.
 */
#include "framework/utilities/pools/UIImagePool.h"

namespace tolvanne {

void UIImagePool::DisablePoolItem(engine::Image* item) {
    if (engine::IsAlive(item)) item->gameObject()->SetActive(false);
}

void UIImagePool::EnablePoolItem(engine::Image* item) {
    if (engine::IsAlive(item)) item->gameObject()->SetActive(true);
}

}  // namespace tolvanne
