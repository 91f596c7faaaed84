#pragma once
#include <string>

#include "framework/utilities/pools/ObjectPool.h"
#include "shell/feedback/TreeView.h"

namespace tolvanne {

// The item-tree popup's cells: a lent cell is shown, a returned one hidden.
class TreeViewPool : public ObjectPool<TreeView> {
public:
    void EnablePoolItem(TreeView* item) override { item->SetVisible(true); }
    void DisablePoolItem(TreeView* item) override { item->SetVisible(false); }
    std::string typeName() const override { return "TreeViewPool"; }
};

}  // namespace tolvanne
