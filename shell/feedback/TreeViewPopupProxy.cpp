#include "shell/feedback/TreeViewPopupProxy.h"

#include <string>

#include "engine/diag/Debug.h"

namespace tolvanne {

void TreeViewPopupProxy::ShowItemTree(Vector2i item, TreeViewController::PopupType popupType) const {
    lastRequests_.push_back({item, popupType});
    while (lastRequests_.size() > kKeptRequests) lastRequests_.pop_front();
    engine::Debug::Log(
        "[TreeView] Show item tree (" + std::to_string(item.x) + ", " + std::to_string(item.y) + ") " +
            (popupType == TreeViewController::PopupType::AboveShop ? "AboveShop" : "BelowShop"),
        this);
}

}  // namespace tolvanne
