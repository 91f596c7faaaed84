#pragma once
#include "board/view/BlockedAreaView.h"
#include "framework/utilities/pools/ObjectPool.h"

namespace tolvanne {

// Pool of locked-area views; hiding one deactivates its object, showing it activates it.
class BlockedAreaViewPool : public ObjectPool<BlockedAreaView> {
public:
    void DisablePoolItem(BlockedAreaView* item) override {
        if (item) item->gameObject()->SetActive(false);
    }
    void EnablePoolItem(BlockedAreaView* item) override {
        if (item) item->gameObject()->SetActive(true);
    }
    std::string typeName() const override { return "BlockedAreaViewPool"; }
};

}  // namespace tolvanne
