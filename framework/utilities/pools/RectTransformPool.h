#pragma once
#include "engine/ui/RectTransform.h"
#include "framework/utilities/pools/ObjectPool.h"

namespace tolvanne {

// Pool of UI layout rectangles; hiding an item deactivates its object.
class RectTransformPool : public ObjectPool<engine::RectTransform> {
public:
    void DisablePoolItem(engine::RectTransform* item) override;
    void EnablePoolItem(engine::RectTransform* item) override;
};

}  // namespace tolvanne
