/*
 * Shows and hides pooled rectangles by switching their game object's active state; items no longer
 * alive are skipped.
 */
#include "framework/utilities/pools/RectTransformPool.h"

namespace tolvanne {

void RectTransformPool::DisablePoolItem(engine::RectTransform* item) {
    if (engine::IsAlive(item)) item->gameObject()->SetActive(false);
}

void RectTransformPool::EnablePoolItem(engine::RectTransform* item) {
    if (engine::IsAlive(item)) item->gameObject()->SetActive(true);
}

}  // namespace tolvanne
