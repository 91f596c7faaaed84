#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/diag/Debug.h"

namespace tolvanne {

// Recycles view components instead of creating and destroying them. Items are copies of
// itemTemplate made under poolParent; idle ones wait hidden in a first-in first-out queue.
// The pool never runs dry: an empty queue makes a new copy.
template <class T>
class ObjectPool : public engine::Component {
public:
    engine::Template itemTemplate;              // editor: the object each item is copied from
    engine::Ref<engine::Transform> poolParent;  // editor
    bool Initialized = false;

    int InitialPoolSize() const { return initialPoolSize; }
    void setInitialPoolSize(int size) {
        if (size >= 0) initialPoolSize = size;
    }
    engine::Transform* GetPoolParent() const { return poolParent.get(); }

    // Fills the pool once; later calls change nothing.
    void Initialize() {
        if (Initialized) return;
        for (int i = 0; i < initialPoolSize; ++i)
            if (T* item = CreateItem()) {
                pool.emplace_back(item);
                DisablePoolItem(item);
            }
        Initialized = true;
    }

    // A hidden item; the caller shows it with EnablePoolItem.
    T* GetItemFromPool() {
        while (head_ < pool.size()) {
            T* item = pool[head_++].get();
            Compact();
            if (item) return item;  // items destroyed while queued are dropped
        }
        T* item = CreateItem();
        if (item) DisablePoolItem(item);
        return item;
    }

    void PutItemBackToPool(T* item, bool safe = false) {
        if (!engine::IsAlive(item)) return;
        const bool queued = Contains(item);
        if (safe && queued) return;
        DisablePoolItem(item);
        if (queued) {
            engine::Debug::LogError("Trying to put a duplicate item into pool", this);
            return;
        }
        pool.emplace_back(item);
    }

    // Number of idle items.
    std::size_t Count() const { return pool.size() - head_; }

    virtual void DisablePoolItem(T* item) = 0;
    virtual void EnablePoolItem(T* item) = 0;

protected:
    int initialPoolSize = 0;  // editor
    // The first-in first-out queue of idle items: the live part starts at head_. A vector keeps its
    // room, so taking and returning items allocates nothing once the pool has grown.
    std::vector<engine::Ref<T>> pool;
    std::size_t head_ = 0;

private:
    void Compact() {
        if (head_ == pool.size()) {
            pool.clear();
            head_ = 0;
        } else if (head_ >= 16 && head_ * 2 >= pool.size()) {
            pool.erase(pool.begin(), pool.begin() + static_cast<std::ptrdiff_t>(head_));
            head_ = 0;
        }
    }
    bool Contains(const T* item) const {
        return std::any_of(pool.begin() + static_cast<std::ptrdiff_t>(head_), pool.end(),
                           [item](const engine::Ref<T>& r) { return r.get() == item; });
    }

    T* CreateItem() {
        engine::GameObject* obj = engine::Instantiate(itemTemplate, poolParent.get());
        T* item = obj ? obj->GetComponentInChildren<T>(true) : nullptr;
        if (!item) {
            engine::Debug::LogError(
                "[ObjectPool] Template '" + itemTemplate.name + "' has no pooled component", this);
            engine::Object::Destroy(obj);
        }
        return item;
    }
};

}  // namespace tolvanne
