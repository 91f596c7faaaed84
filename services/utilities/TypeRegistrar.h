#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "services/utilities/TypeBuilder.h"

namespace Palvorn::Utilities {

namespace detail {
// "Palvorn::FilteredLogger::Logger" from the compiler's text of a function signature.
std::string TypeNameFromSignature(std::string_view prettyFunction);
}  // namespace detail

// The C++ type's qualified name written with dots: the registered full name unless one is given.
template <class T>
std::string CppTypeName() {
    return detail::TypeNameFromSignature(__PRETTY_FUNCTION__);
}

// Registers the types of one module, in the order of the calls. A module's registration function
// receives one (ReflectionUtility::AddModule); bases and contracts are registered before the
// types that use them.
class TypeRegistrar {
public:
    explicit TypeRegistrar(std::string moduleName) : module_(std::move(moduleName)) {}

    // The module that the types registered next belong to.
    void SetModule(std::string moduleName) { module_ = std::move(moduleName); }
    const std::string& Module() const { return module_; }

    template <class T>
    TypeBuilder<T> Class(std::string fullName = CppTypeName<T>()) {
        static_assert(std::is_class_v<T>);
        Type* t = Open<T>(fullName);
        if (t && fresh_) SetUpClass<T>(t);
        return TypeBuilder<T>(t);
    }

    template <class T>
    TypeBuilder<T> Interface(std::string fullName = CppTypeName<T>()) {
        static_assert(std::is_class_v<T>);
        Type* t = Open<T>(fullName);
        if (t && fresh_) {
            MarkInterface(t);
            t->storage_ = StorageOperationsFor<std::shared_ptr<T>>();
        }
        return TypeBuilder<T>(t);
    }

    template <class T>
    TypeBuilder<T> Struct(std::string fullName = CppTypeName<T>()) {
        static_assert(std::is_class_v<T>);
        Type* t = Open<T>(fullName);
        if (t && fresh_) SetUpValue<T>(t, false);
        return TypeBuilder<T>(t);
    }

    template <class E>
    TypeBuilder<E> Enum(std::string fullName = CppTypeName<E>()) {
        static_assert(std::is_enum_v<E>);
        Type* t = Open<E>(fullName);
        if (t && fresh_) {
            SetUpValue<E>(t, false);
            t->isEnum_ = true;
            t->enumUnderlying_ = TypeOf<std::underlying_type_t<E>>();
        }
        return TypeBuilder<E>(t);
    }

    // A class constructed from a registered generic definition with registered arguments.
    template <class T>
    TypeBuilder<T> GenericClass(const Type* definition, std::vector<const Type*> arguments) {
        Type* t = Open<T>(ConstructedName(definition, arguments));
        if (t && fresh_) {
            SetUpClass<T>(t);
            SetGeneric(t, definition, std::move(arguments));
        }
        return TypeBuilder<T>(t);
    }

    template <class T>
    TypeBuilder<T> GenericStruct(const Type* definition, std::vector<const Type*> arguments) {
        Type* t = Open<T>(ConstructedName(definition, arguments));
        if (t && fresh_) {
            SetUpValue<T>(t, false);
            SetGeneric(t, definition, std::move(arguments));
        }
        return TypeBuilder<T>(t);
    }

    // "Ns.Name`N": a definition with N type parameters.
    GenericDefinitionBuilder GenericDefinition(const std::string& fullName);

    // A primitive of the platform's core library ("System.Int32").
    template <class T>
    void Primitive(const std::string& fullName, bool isPrimitive = true) {
        Type* t = Open<T>(fullName);
        if (t && fresh_) SetUpValue<T>(t, isPrimitive);
    }

    // The full name of a generic definition constructed on the arguments.
    static std::string ConstructedName(const Type* definition, const std::vector<const Type*>& arguments);

private:
    template <class T>
    Type* Open(const std::string& fullName) {
        Type* t = TypeRegistry::Create(fullName, module_, std::type_index(typeid(T)));
        fresh_ = t != nullptr;
        return t ? t : Discarded();
    }

    template <class T>
    void SetUpClass(Type* t) {
        t->isAbstract_ = std::is_abstract_v<T>;
        t->baseType_ = TypeRegistry::Root();
        t->storage_ = StorageOperationsFor<std::shared_ptr<T>>();
        if constexpr (std::is_base_of_v<engine::DataAsset, T>) {
            t->factory_ = [name = t->Name()]() -> Instance {
                if (!engine::Engine::Current()) return {};
                engine::Engine::Current()->CreateAsset<T>(name);
                return Instance::FromShared(std::static_pointer_cast<T>(detail::AdoptLastAsset(name)));
            };
        } else if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            t->factory_ = [] { return Instance::FromShared(std::make_shared<T>()); };
        }
    }

    template <class T>
    void SetUpValue(Type* t, bool isPrimitive) {
        t->isValueType_ = !std::is_same_v<T, std::string>;
        t->isPrimitive_ = isPrimitive;
        t->storage_ = StorageOperationsFor<T>();
        if constexpr (std::is_default_constructible_v<T> && std::is_copy_constructible_v<T>)
            t->factory_ = [] { return Instance::Box<T>(T{}); };
    }

    void MarkInterface(Type* t);
    void SetGeneric(Type* t, const Type* definition, std::vector<const Type*> arguments);
    // A repeated registration declares into a throwaway descriptor, leaving the first one intact.
    Type* Discarded();

    std::string module_;
    bool fresh_ = false;
    std::vector<std::unique_ptr<Type>> discarded_;
};

}  // namespace Palvorn::Utilities
