#pragma once
#include "engine/core/Engine.h"
#include "framework/utilities/singletons/SingletonMono.h"

namespace tolvanne {

// Scene singleton kept across scene loads; a later instance removes its own object. Derived
// classes call SingletonPersistent<T>::Awake() first and stop when Instance() is not themselves.
template <class T>
class SingletonPersistent : public SingletonMono<T> {
public:
    void Awake() override {
        T* existing = SingletonMono<T>::instance_.get();
        if (existing && existing != this) {
            engine::Object::Destroy(this->gameObject());
            return;
        }
        engine::DontDestroyOnLoad(this->gameObject());
        SingletonMono<T>::Awake();
    }
};

}  // namespace tolvanne
