/*
 * Hides and shows pooled item views through their canvas group; a returned view first gives up its
 * effect, flight and bubble bounce.
 */
#include "board/view/BoardItemPool.h"

#include "framework/utilities/extensions/Ext.h"

namespace tolvanne {

void BoardItemPool::DisablePoolItem(BoardItemView* item) {
    if (!item) return;
    item->OnReturnedToPool();
    Ext::Hide(item->canvasGroup.get());
}

void BoardItemPool::EnablePoolItem(BoardItemView* item) {
    if (!item) return;
    Ext::Show(item->canvasGroup.get());
}

}  // namespace tolvanne
