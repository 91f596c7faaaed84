#pragma once
#include <cstddef>
#include <deque>
#include <string>

#include "board/panels/IItemTreePopup.h"
#include "framework/utilities/grid/Vector2i.h"
#include "shell/feedback/TreeViewController.h"

namespace tolvanne {

// Forwards item-tree requests to the item-tree controller. The last few requests are kept for
// dumps and tests.
class TreeViewPopupProxy : public IItemTreePopup {
public:
    struct Request {
        Vector2i item;
        TreeViewController::PopupType popupType;
    };
    static constexpr std::size_t kKeptRequests = 8;

    void ShowItemTree(Vector2i item, TreeViewController::PopupType popupType) const override;

    // Oldest first.
    static const std::deque<Request>& LastRequests() { return lastRequests_; }
    static void ClearForTesting() { lastRequests_.clear(); }

    std::string typeName() const override { return "TreeViewPopupProxy"; }

private:
    static inline std::deque<Request> lastRequests_;
};

}  // namespace tolvanne
