#pragma once
#include "engine/ui/Image.h"
#include "framework/utilities/pools/ObjectPool.h"

namespace tolvanne {

// Pool of UI images; hiding an item deactivates its object.
class UIImagePool : public ObjectPool<engine::Image> {
public:
    void DisablePoolItem(engine::Image* item) override;
    void EnablePoolItem(engine::Image* item) override;
};

}  // namespace tolvanne
