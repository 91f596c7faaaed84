#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/diag/Debug.h"

namespace tolvanne {

namespace detail {
// Namespace-qualified name of a type, as "tolvanne::MergeFeverController".
std::string FullTypeName(const std::type_info& type);
// A token that stays alive for the rest of the current engine's run.
std::weak_ptr<void> RunToken();
}  // namespace detail

// Lazily found-or-created component. After the application quits, Instance answers null so
// nothing is created during teardown. Only the quit itself closes it: a component destroyed with
// its scene leaves it open, and the next Instance finds or creates a new one.
template <class T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        if (applicationIsQuitting()) {
            engine::Debug::LogWarning(
                "[Singleton] Instance '" + detail::FullTypeName(typeid(T)) +
                "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        std::lock_guard lock(_lock);
        if (!_instance) {
            engine::Engine* e = engine::Engine::Current();
            if (!e) return nullptr;
            const auto found = e->FindObjectsOfType<T>();
            _instance.reset(found.empty() ? nullptr : found.front());
            if (found.size() > 1) {
                engine::Debug::LogError(
                    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                    "Reopening the scene might fix it.");
            } else if (found.empty()) {
                engine::GameObject* obj =
                    engine::GameObject::Create("(singleton) " + detail::FullTypeName(typeid(T)));
                _instance.reset(obj->AddComponent<T>());
                engine::DontDestroyOnLoad(obj);
            } else {
                engine::Debug::Log("Creating singleton " + _instance->gameObject()->name());
            }
        }
        return _instance.get();
    }

    static bool applicationIsQuitting() { return !quitToken_.expired(); }

    void OnApplicationQuit() override { quitToken_ = detail::RunToken(); }

private:
    static inline engine::Ref<T> _instance;
    static inline std::recursive_mutex _lock;  // re-entrant: T's Awake may ask for Instance
    static inline std::weak_ptr<void> quitToken_;
};

}  // namespace tolvanne
