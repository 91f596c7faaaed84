#pragma once
#include <cstddef>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace tolvanne {

// Weak handle to an engine object seen through one of its interfaces: reads as null once the
// object is destroyed, like engine::Ref. A subsystem holds another's controller this way without
// knowing its class, only the interface the controller implements.
template <class I>
class InterfaceRef {
public:
    InterfaceRef() = default;
    InterfaceRef(std::nullptr_t) {}  // NOLINT
    template <class T,
              class = std::enable_if_t<std::is_base_of_v<engine::Object, T> && std::is_convertible_v<T*, I*>>>
    InterfaceRef(T* obj) : object_(obj), interface_(obj) {}  // NOLINT: wired from plain pointers
    template <class T,
              class = std::enable_if_t<std::is_base_of_v<engine::Object, T> && std::is_convertible_v<T*, I*>>>
    InterfaceRef(const engine::Ref<T>& obj) : InterfaceRef(obj.get()) {}  // NOLINT

    I* get() const { return object_ ? interface_ : nullptr; }
    I* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    engine::Ref<engine::Object> object_;
    I* interface_ = nullptr;
};

}  // namespace tolvanne
