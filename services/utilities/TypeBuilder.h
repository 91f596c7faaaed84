#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/core/Engine.h"
#include "services/utilities/FieldInfo.h"
#include "services/utilities/FormerlyKnownAsAttribute.h"
#include "services/utilities/Instance.h"
#include "services/utilities/Type.h"
#include "services/utilities/TypeOf.h"

namespace Palvorn::Utilities {

namespace detail {
// Engine data assets are made by the engine, which owns them; none without a running engine.
std::shared_ptr<engine::DataAsset> AdoptLastAsset(const std::string& typeName);
}  // namespace detail

// What every TypeBuilder does the same way, compiled once rather than for each declared field.
class TypeBuilderBase {
protected:
    explicit TypeBuilderBase(Type* type) : type_(type) {}
    void AddFieldInfo(std::string name, const Type* fieldType, bool isPublic,
                      std::function<void*(void*)> address, StorageOperations storage,
                      std::vector<std::shared_ptr<const Attribute>> markers);

    Type* type_;
};

// Declares one registered type: its bases and contracts, fields, markers and enum members.
// Made by TypeRegistrar; declarations take effect at once.
template <class T>
class TypeBuilder : public TypeBuilderBase {
public:
    explicit TypeBuilder(Type* type) : TypeBuilderBase(type) {}

    const Type* Get() const { return type_; }

    // The base class; it must be registered first.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "not a base of this type");
        const Type* base = TypeOf<B>();
        if (!base) return *this;
        type_->baseType_ = base;
        type_->bases_.insert(type_->bases_.begin(), Type::BaseLink{base, &Upcast<B>});
        return *this;
    }

    // A contract this type implements directly; it must be registered first.
    template <class I>
    TypeBuilder& Implements() {
        static_assert(std::is_base_of_v<I, T> && !std::is_same_v<I, T>, "not a contract of this type");
        const Type* contract = TypeOf<I>();
        if (!contract) return *this;
        type_->bases_.push_back(Type::BaseLink{contract, &Upcast<I>});
        type_->ownInterfaces_.push_back(contract);
        return *this;
    }

    // A public instance field, with its markers.
    template <class M, class C, class... A>
    TypeBuilder& Field(std::string name, M C::*member, A&&... attributes) {
        static_assert(std::is_same_v<C, T>, "a field is declared on the type that declares it");
        return AddField(std::move(name), member, true, std::forward<A>(attributes)...);
    }
    // A non-public instance field, with its markers.
    template <class M, class C, class... A>
    TypeBuilder& PrivateField(std::string name, M C::*member, A&&... attributes) {
        static_assert(std::is_same_v<C, T>, "a field is declared on the type that declares it");
        return AddField(std::move(name), member, false, std::forward<A>(attributes)...);
    }

    template <class A>
    TypeBuilder& With(A attribute) {
        type_->attributes_.push_back(std::make_shared<const A>(std::move(attribute)));
        return *this;
    }
    TypeBuilder& FormerlyKnownAs(std::string previousName) {
        return With(FormerlyKnownAsAttribute(std::move(previousName)));
    }
    // Declared abstract although C++ could create it (a base meant only for deriving).
    TypeBuilder& Abstract() {
        type_->isAbstract_ = true;
        type_->factory_ = nullptr;
        return *this;
    }
    TypeBuilder& NonPublic() {
        type_->isPublic_ = false;
        return *this;
    }

    // An enumeration member.
    TypeBuilder& Value(std::string name, T value) {
        static_assert(std::is_enum_v<T>);
        type_->enumMembers_.push_back(EnumMember{std::move(name), static_cast<std::int64_t>(value)});
        return *this;
    }

private:
    template <class B>
    static void* Upcast(void* p) {
        return static_cast<B*>(static_cast<T*>(p));
    }

    template <class M, class C, class... A>
    TypeBuilder& AddField(std::string name, M C::*member, bool isPublic, A&&... attributes) {
        std::vector<std::shared_ptr<const Attribute>> markers;
        (markers.push_back(std::make_shared<const std::decay_t<A>>(std::forward<A>(attributes))), ...);
        auto address = [member](void* object) -> void* { return &(static_cast<T*>(object)->*member); };
        AddFieldInfo(std::move(name), DeclaredTypeOf<M>(), isPublic, address, StorageOperationsFor<M>(),
                     std::move(markers));
        return *this;
    }
};

// Declares a generic type definition ("Ns.Name`N"), which has no C++ counterpart of its own:
// each instantiation in use is registered as a class or structure constructed from it.
class GenericDefinitionBuilder {
public:
    explicit GenericDefinitionBuilder(Type* type) : type_(type) {}
    const Type* Get() const { return type_; }
    GenericDefinitionBuilder& FormerlyKnownAs(std::string previousName);
    GenericDefinitionBuilder& Interface();
    GenericDefinitionBuilder& Abstract();
    GenericDefinitionBuilder& ValueType();
    template <class A>
    GenericDefinitionBuilder& With(A attribute) {
        AddAttribute(std::make_shared<const A>(std::move(attribute)));
        return *this;
    }

private:
    void AddAttribute(std::shared_ptr<const Attribute> attribute);
    Type* type_;
};

}  // namespace Palvorn::Utilities
