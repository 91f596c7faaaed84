#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace tolvanne {

// Scene singleton where the newest instance takes over; on quit it lets go and removes its object.
template <class T>
class SingletonMono : public engine::Component {
public:
    static T* Instance() { return instance_.get(); }

    // The creation step.
    void Awake() override { instance_.reset(static_cast<T*>(this)); }
    // The application-quit step.
    void OnApplicationQuit() override {
        instance_.reset();
        engine::Object::Destroy(gameObject());
    }

protected:
    static inline engine::Ref<T> instance_;
};

}  // namespace tolvanne
