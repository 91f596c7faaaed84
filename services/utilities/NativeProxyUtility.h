#pragma once
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Palvorn::Utilities {

// Named objects under one persistent parent that carry the components platform callbacks reach
// (one per component type and name).
class NativeProxyUtility {
public:
    static constexpr const char* NativeProxyParentName = "NativeProxyParent";

    // Created on first use (and again after it was destroyed); survives scene changes.
    static engine::GameObject* NativeProxyParent();

    // The existing proxy, or a new inactive object with a T and then each `Extra` component, placed
    // under the parent; `initializer` sees the T and every component before the object activates.
    template <class T, class... Extra>
    static T* GetOrAddNativeProxy(
        const std::string& name,
        const std::function<void(T*, const std::vector<engine::Component*>&)>& initializer = {}) {
        if (T* existing = GetNativeProxy<T>(name)) return existing;
        engine::GameObject* object = engine::GameObject::Create(name);
        object->SetActive(false);
        T* proxy = object->AddComponent<T>();
        (object->AddComponent<Extra>(), ...);
        object->transform()->SetParent(NativeProxyParent()->transform(), false);
        object->transform()->setLocalPosition({});
        Proxies()[std::type_index(typeid(T))][name] = engine::Ref<engine::Component>(proxy);
        if (initializer) {
            std::vector<engine::Component*> components;
            for (const auto& c : object->components()) components.push_back(c.get());
            initializer(proxy, components);
        }
        object->SetActive(true);
        return proxy;
    }

    template <class T>
    static T* GetNativeProxy(const std::string& name) {
        auto& byName = Proxies()[std::type_index(typeid(T))];
        auto it = byName.find(name);
        return it == byName.end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }

    // True when a live proxy was found and its object destroyed.
    template <class T>
    static bool RemoveNativeProxy(const std::string& name) {
        auto& byName = Proxies()[std::type_index(typeid(T))];
        auto it = byName.find(name);
        if (it == byName.end()) return false;
        engine::Component* removed = it->second.get();
        byName.erase(it);
        T* proxy = dynamic_cast<T*>(removed);
        if (!proxy) return false;
        engine::Object::Destroy(proxy->gameObject());
        return true;
    }

private:
    using NameMap = std::map<std::string, engine::Ref<engine::Component>>;
    static std::map<std::type_index, NameMap>& Proxies();
};

}  // namespace Palvorn::Utilities
