#pragma once
#include <memory>

#include "engine/core/Object.h"

namespace engine {

// Weak handle to an engine object. Reads as null once the object is destroyed, never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT
    Ref(T* obj) { reset(obj); }  // NOLINT: handles are made from plain pointers everywhere
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}  // NOLINT

    void reset(T* obj = nullptr) {
        if (obj && !obj->destroyed()) {
            ptr_ = obj;
            life_ = static_cast<const Object*>(obj)->lifetime();
        } else {
            ptr_ = nullptr;
            life_.reset();
        }
    }

    T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }  // NOLINT

    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* o) const { return get() == o; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> life_;
};

}  // namespace engine
