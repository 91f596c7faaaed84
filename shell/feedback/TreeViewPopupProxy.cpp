/*
 * Each request goes into a list shared by all proxies, trimmed from the oldest end, before the
 * controller receives it.
 */
#include "shell/feedback/TreeViewPopupProxy.h"

namespace tolvanne {

void TreeViewPopupProxy::ShowItemTree(Vector2i item, TreeViewController::PopupType popupType) const {
    lastRequests_.push_back({item, popupType});
    while (lastRequests_.size() > kKeptRequests) lastRequests_.pop_front();
    TreeViewController::Initialize(item, popupType);
}

}  // namespace tolvanne
