#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

// Scene singleton that keeps the first instance: a later component destroys itself (the
// component only). Derived controllers call MonoSingleton<T>::Awake() first from their own
// Awake and stop there when Instance() is not themselves. It lives in the platform layer so that
// the game framework and the publisher's services share one base. Base: the component (or
// abstract component interface) the singleton derives from.
template <class T, class Base = Component>
class MonoSingleton : public Base {
public:
    static T* Instance() { return instance_.get(); }

    void Awake() override {
        T* existing = instance_.get();
        if (existing && existing != this) {
            Object::Destroy(static_cast<Component*>(this));
            return;
        }
        instance_.reset(static_cast<T*>(this));
    }

private:
    static inline Ref<T> instance_;
};

}  // namespace engine
