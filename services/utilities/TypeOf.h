/*
 * Finds the descriptor of a C++ type and builds the functions that read and write its values
 * through a void pointer. TypeOf asks the registry first and then AutoType, whose container
 * specialisations resolve their element types through DeclaredTypeOf, so a nested container
 * registers its inner type before itself. The same specialisations collect StorageOperationsFor
 * their elements and hand everything to TypeRegistry. A type that nobody registered yields null
 * all the way up.
 */
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "services/utilities/Array.h"
#include "services/utilities/Instance.h"
#include "services/utilities/Type.h"
#include "services/utilities/TypeRegistry.h"

namespace Palvorn::Utilities {

namespace detail {

// Lists, arrays and dictionaries of registered types describe themselves on first use.
template <class T>
struct AutoType {
    // Fallback for types that cannot describe themselves: null here becomes the null result of
    // TypeOf.
    static const Type* Register() { return nullptr; }
};

}  // namespace detail

// The cv-qualifiers are stripped so that a const container still matches its AutoType
// specialisation.
template <class T>
const Type* TypeOf() {
    using U = std::remove_cv_t<T>;
    static std::atomic<const Type*> cached{nullptr};
    if (const Type* t = cached.load(std::memory_order_acquire)) return t;
    const Type* t = TypeRegistry::Find(std::type_index(typeid(U)));
    if (!t) t = detail::AutoType<U>::Register();
    // Null is not cached, so a type registered later is still found by a later call. The release
    // store pairs with the acquire load above.
    if (t) cached.store(t, std::memory_order_release);
    return t;
}

// The declared type of a slot: a std::shared_ptr<T> slot is declared as T.
template <class S>
const Type* DeclaredTypeOf() {
    if constexpr (detail::IsSharedPtr<S>::value)
        return TypeOf<typename detail::IsSharedPtr<S>::element>();
    else
        return TypeOf<S>();
}

// Picks one of three ways to treat a slot. Instance has to be tested first, or it would fall into
// the last case and be boxed inside another Instance. In each case assign returns false when it
// cannot store the value.
template <class S>
StorageOperations StorageOperationsFor() {
    StorageOperations ops;
    if constexpr (std::is_same_v<S, Instance>) {
        // An "object" slot holds any value as it is.
        ops.box = [](const void* storage) { return *static_cast<const Instance*>(storage); };
        ops.assign = [](void* storage, const Instance& value) {
            *static_cast<Instance*>(storage) = value;
            return true;
        };
    } else if constexpr (detail::IsSharedPtr<S>::value) {
        using E = typename detail::IsSharedPtr<S>::element;
        ops.box = [](const void* storage) { return Instance::FromShared(*static_cast<const S*>(storage)); };
        ops.assign = [](void* storage, const Instance& value) {
            S& slot = *static_cast<S*>(storage);
            // An empty value clears the pointer and counts as success. A value that does not share
            // as E returns false below and leaves the slot as it was.
            if (!value) {
                slot.reset();
                return true;
            }
            std::shared_ptr<E> p = value.Share<E>();
            if (!p) return false;
            slot = std::move(p);
            return true;
        };
    } else {
        ops.box = [](const void* storage) {
            // A type that cannot be copied, such as a move-only one, boxes to an empty Instance.
            if constexpr (std::is_copy_constructible_v<S>)
                return Instance::Box<S>(*static_cast<const S*>(storage));
            else
                return Instance();
        };
        ops.assign = [](void* storage, const Instance& value) {
            if constexpr (std::is_copy_assignable_v<S> && std::is_default_constructible_v<S>) {
                S& slot = *static_cast<S*>(storage);
                // An empty value resets the slot to its default, so an int slot becomes 0.
                if (!value) {
                    slot = S{};
                    return true;
                }
                const S* src = value.As<S>();
                if (!src) return false;
                slot = *src;
                return true;
            } else {
                return false;
            }
        };
    }
    return ops;
}

namespace detail {

// The caller keeps index below count, since std::vector does not check it. Growing a std::vector
// may move its elements, so addresses from element must be fetched again after resize.
template <class V>
ListOperations ListOperationsFor() {
    using E = typename V::value_type;
    ListOperations ops;
    ops.count = [](const void* list) { return static_cast<const V*>(list)->size(); };
    ops.element = [](void* list, std::size_t index) -> void* { return &(*static_cast<V*>(list))[index]; };
    ops.resize = [](void* list, std::size_t count) {
        // Does nothing when elements have no default constructor, so read count again afterwards.
        if constexpr (std::is_default_constructible_v<E>) static_cast<V*>(list)->resize(count);
    };
    ops.elementStorage = StorageOperationsFor<E>();
    return ops;
}

template <class E>
struct AutoType<std::vector<E>> {
    static const Type* Register() {
        // A std::vector<std::shared_ptr<T>> gets T as its element type. Without a descriptor for
        // the element nothing is registered, and a later TypeOf tries again.
        const Type* element = DeclaredTypeOf<E>();
        return element ? TypeRegistry::RegisterList(typeid(std::vector<E>), element,
                                                    ListOperationsFor<std::vector<E>>(), false)
                       : nullptr;
    }
};

template <class E>
struct AutoType<Array<E>> {
    static const Type* Register() {
        const Type* element = DeclaredTypeOf<E>();
        return element ? TypeRegistry::RegisterList(typeid(Array<E>), element, ListOperationsFor<Array<E>>(),
                                                    true)
                       : nullptr;
    }
};

template <class K, class V>
struct AutoType<std::map<K, V>> {
    using M = std::map<K, V>;
    static const Type* Register() {
        const Type* key = DeclaredTypeOf<K>();
        const Type* value = DeclaredTypeOf<V>();
        if (!key || !value) return nullptr;
        DictionaryOperations ops;
        ops.count = [](const void* d) { return static_cast<const M*>(d)->size(); };
        // Keys are passed as const, values may be changed in place. The visitor must not clear the
        // map it is walking.
        ops.forEach = [](void* d, const std::function<void(const void*, void*)>& visit) {
            for (auto& [k, v] : *static_cast<M*>(d)) visit(&k, &v);
        };
        ops.add = [](void* d, const Instance& k, const Instance& v) {
            if constexpr (std::is_default_constructible_v<K> && std::is_default_constructible_v<V>) {
                K keyValue{};
                // Key and value are both converted into locals before the map is touched, so a
                // failed conversion leaves it unchanged.
                if (!StorageOperationsFor<K>().assign(&keyValue, k)) return false;
                M& map = *static_cast<M*>(d);
                // A duplicate key is refused and the value already stored stays.
                if (map.count(keyValue)) return false;
                V valueValue{};
                if (!StorageOperationsFor<V>().assign(&valueValue, v)) return false;
                map.emplace(std::move(keyValue), std::move(valueValue));
                return true;
            } else {
                return false;
            }
        };
        ops.clear = [](void* d) { static_cast<M*>(d)->clear(); };
        ops.keyStorage = StorageOperationsFor<K>();
        ops.valueStorage = StorageOperationsFor<V>();
        return TypeRegistry::RegisterDictionary(typeid(M), key, value, ops);
    }
};

}  // namespace detail

// The field types most registrations declare: compiled once, in TypeOf.cpp, not in every
// registration source.
#define PALVORN_COMMON_FIELD_TYPES(X) \
    X(bool)                           \
    X(int)                            \
    X(float)                          \
    X(double)                         \
    X(std::int64_t)                   \
    X(std::string)                    \
    X(std::vector<std::string>)       \
    X(std::vector<int>)
// Stops other sources from instantiating these templates themselves. Both macros run over the same
// list, so a type added there is declared here and defined in TypeOf.cpp together.
#define PALVORN_DECLARE_FIELD_TYPE(T)                \
    extern template const Type* TypeOf<T>();         \
    extern template const Type* DeclaredTypeOf<T>(); \
    extern template StorageOperations StorageOperationsFor<T>();
PALVORN_COMMON_FIELD_TYPES(PALVORN_DECLARE_FIELD_TYPE)
#undef PALVORN_DECLARE_FIELD_TYPE

}  // namespace Palvorn::Utilities
