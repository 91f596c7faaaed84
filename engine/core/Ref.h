#pragma once
#include <memory>

#include "engine/core/Object.h"

namespace engine {

// Weak handle to an engine object. Reads as null once the object is destroyed, never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}       // NOLINT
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

    // Templates take any related pointer or handle as it is: the built-in pointer comparison
    // through operator T* would otherwise tie with them and make "ref == ptr" ambiguous.
    bool operator==(const Ref& o) const { return get() == o.get(); }
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return get() == o.get();
    }
    template <class U>
    bool operator==(U* o) const {
        return get() == o;
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> life_;
};

}  // namespace engine
