/*
 * Declares the tree node that holds components, and defines the templates that add them and look
 * them up by C++ type. Lookups use dynamic_cast, so a base class or interface works as T, and they
 * return plain pointers while the object keeps ownership. AddComponent passes through Attach, or
 * ReplaceTransform for transform types. Component's own lookups are defined here because they need
 * the complete GameObject class.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Transform;

// A named object in a parent/child tree. Owns its components and its children.
class GameObject final : public Object {
public:
    // New root object in the active scene (or under parent).
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // The first active object with this name, or with this path ("Canvas/Panel/Title").
    static GameObject* Find(std::string_view nameOrPath);

    ~GameObject() override;

    Transform* transform() const { return transform_; }
    GameObject* parent() const { return parent_; }
    // This is the live list, not a copy: adding, removing or moving children while iterating over
    // it invalidates the iterators.
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    Scene scene() const;

    // Can be true while an inactive ancestor keeps the object inactive in the hierarchy.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    std::string tag = "Untagged";
    int layer = 0;

    template <class T, class... A>
    T* AddComponent(A&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // Path from the scene root, "A/B/C".
    std::string path() const;

private:
    friend class Component;
    friend class Transform;
    friend class Engine;
    friend class SceneManager;

    // Private so that outside code goes through Create, which supplies the transform and the
    // owner.
    GameObject() = default;
    void DestroyNow() override;
    Component* Attach(std::shared_ptr<Component> c);
    void Detach(Component* c);
    void ReplaceTransform(std::shared_ptr<Component> t);
    void SetParentInternal(GameObject* newParent, int siblingIndex = -1);
    std::shared_ptr<GameObject> TakeFromOwner();
    void Activate();    // subtree became active in hierarchy
    void Deactivate();  // subtree became inactive in hierarchy

    // Points at an entry of components_, which owns it; ReplaceTransform changes both together.
    Transform* transform_ = nullptr;
    // Null for a root. Not owning, since the parent already owns this object through children_.
    GameObject* parent_ = nullptr;
    int sceneHandle_ = 0;  // for roots; children take their root's
    bool activeSelf_ = true;
    // Kept in the order of attachment, which decides which match GetComponent returns first.
    std::vector<std::shared_ptr<Component>> components_;
    std::vector<std::shared_ptr<GameObject>> children_;
};

// If the object is active in the hierarchy, the component has already been passed to
// AwakenAndEnable when this returns; otherwise that waits for activation.
template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::shared_ptr<T>(new T(std::forward<A>(args)...));
    // An object has one transform, so adding a type derived from Transform swaps the current one
    // and keeps its local position, rotation and scale.
    if constexpr (std::is_base_of_v<Transform, T>) {
        T* raw = c.get();
        ReplaceTransform(std::move(c));
        return raw;
    } else {
        return static_cast<T*>(Attach(std::move(c)));
    }
}

// Destroyed components still in the list are skipped, but one whose deferred Destroy is pending is
// still returned. Gives null when nothing matches.
template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (!c->destroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->destroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

// Searches this object first, then each child's subtree in order. Unless includeInactive is set,
// an inactive starting object gives null even if it has a match itself.
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& ch : children_) {
        // Testing the child's own flag is enough, since this object is already known to be active
        // in the hierarchy. An inactive child hides its whole subtree.
        if (!includeInactive && !ch->activeSelf()) continue;
        if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

// Returns matches in depth-first order, with an object's own components ahead of its children's.
template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    auto mine = GetComponents<T>();
    out.insert(out.end(), mine.begin(), mine.end());
    for (auto& ch : children_) {
        if (!includeInactive && !ch->activeSelf()) continue;
        auto sub = ch->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

// Starts with this object, not its parent, and ignores whether objects are active.
template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
}

// Component's forwarding lookups.
template <class T>
T* Component::GetComponent() const {
    // Attach sets gameObject_ after construction, so these lookups cannot be used in a component's
    // constructor.
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
