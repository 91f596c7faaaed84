#pragma once
#include "board/panels/TreeViewPopupType.h"
#include "engine/core/Component.h"
#include "framework/utilities/grid/Vector2i.h"

namespace tolvanne {

// The item-tree popup as the board's panels open it.
class IItemTreePopup : public engine::Component {
public:
    virtual void ShowItemTree(Vector2i item, TreeViewPopupType popupType) const = 0;
};

}  // namespace tolvanne
