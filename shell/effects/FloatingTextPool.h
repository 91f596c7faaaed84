#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "framework/utilities/pools/ObjectPool.h"
#include "shell/effects/FloatingText.h"

namespace tolvanne {

// Pool of floating texts; hiding one deactivates its object, showing it activates it.
class FloatingTextPool : public ObjectPool<FloatingText> {
public:
    void DisablePoolItem(FloatingText* item) override {
        if (item) item->gameObject()->SetActive(false);
    }
    void EnablePoolItem(FloatingText* item) override {
        if (item) item->gameObject()->SetActive(true);
    }
    std::string typeName() const override { return "FloatingTextPool"; }
};

}  // namespace tolvanne
