#pragma once
#include <string>

#include "board/view/BoardItemView.h"
#include "framework/utilities/pools/ObjectPool.h"

namespace tolvanne {

// The pool of item views: a hidden view is see-through and lets the pointer pass; a view put
// back gives back the particle effect it borrowed.
class BoardItemPool : public ObjectPool<BoardItemView> {
public:
    void DisablePoolItem(BoardItemView* item) override;
    void EnablePoolItem(BoardItemView* item) override;
    std::string typeName() const override { return "BoardItemPool"; }
};

}  // namespace tolvanne
