#pragma once
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "services/utilities/Type.h"
#include "services/utilities/TypeRegistry.h"

namespace Palvorn::Utilities {

// A value of a registered type, as the type-erased operations hand it around: it shares
// ownership of the object and knows the object's type (its dynamic type where the C++ type is
// polymorphic and registered). A default Instance is "none".
class Instance {
public:
    Instance() = default;
    Instance(const Type* type, std::shared_ptr<void> holder, void* address)
        : type_(type), holder_(std::move(holder)), address_(address) {}

    // A copy of a value; a std::shared_ptr is taken as the object it points to.
    template <class T>
    static Instance Box(T value);
    template <class T>
    static Instance FromShared(std::shared_ptr<T> object);

    const Type* GetType() const { return type_; }
    void* Address() const { return address_; }
    bool HasValue() const { return address_ != nullptr; }
    explicit operator bool() const { return HasValue(); }
    bool ReferenceEquals(const Instance& other) const { return address_ == other.address_; }

    void* AddressAs(const Type* target) const {
        return type_ && address_ && target ? type_->CastTo(address_, target) : nullptr;
    }
    // The T part of the value; null when the value is none or not a T.
    template <class T>
    T* As() const {
        return static_cast<T*>(AddressAs(TypeOf<std::remove_cv_t<T>>()));
    }
    // The T part, sharing ownership with this instance.
    template <class T>
    std::shared_ptr<T> Share() const {
        T* p = As<T>();
        return p ? std::shared_ptr<T>(holder_, p) : nullptr;
    }

private:
    const Type* type_ = nullptr;
    std::shared_ptr<void> holder_;
    void* address_ = nullptr;
};

namespace detail {
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using element = T;
};
}  // namespace detail

template <class T>
Instance Instance::FromShared(std::shared_ptr<T> object) {
    if (!object) return {};
    using U = std::remove_cv_t<T>;
    U* raw = const_cast<U*>(object.get());
    if constexpr (std::is_polymorphic_v<U>) {
        if (const Type* dynamic = TypeRegistry::Find(std::type_index(typeid(*raw))))
            return Instance(dynamic,
                            std::shared_ptr<void>(object, const_cast<void*>(dynamic_cast<const void*>(raw))),
                            const_cast<void*>(dynamic_cast<const void*>(raw)));
    }
    return Instance(TypeOf<U>(), std::shared_ptr<void>(object, raw), raw);
}

template <class T>
Instance Instance::Box(T value) {
    if constexpr (std::is_same_v<T, Instance>) {
        return value;
    } else if constexpr (detail::IsSharedPtr<T>::value) {
        return FromShared(std::move(value));
    } else {
        auto holder = std::make_shared<T>(std::move(value));
        T* raw = holder.get();
        return Instance(TypeOf<T>(), std::move(holder), raw);
    }
}

}  // namespace Palvorn::Utilities

#include "services/utilities/TypeOf.h"
