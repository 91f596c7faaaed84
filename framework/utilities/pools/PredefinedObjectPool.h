#pragma once
#include <vector>

#include "framework/utilities/pools/ObjectPool.h"

namespace tolvanne {

// A pool made of items already placed in the scene.
template <class T>
class PredefinedObjectPool : public ObjectPool<T> {
public:
    std::vector<engine::Ref<T>> predefinedElements;  // editor

    void InitializeFromPredefinedEntries() {
        this->setInitialPoolSize(0);
        this->Initialize();
        for (auto& e : predefinedElements) this->PutItemBackToPool(e.get(), false);
    }
};

}  // namespace tolvanne
