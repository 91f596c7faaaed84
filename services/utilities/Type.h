#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/utilities/Attribute.h"

namespace Palvorn::Utilities {

class FieldInfo;
class Instance;
class Type;

// The descriptor of a C++ type: defined in TypeOf.h; none for a type that was never registered.
template <class T>
const Type* TypeOf();

// Reads and writes one storage slot (a field, a list element, a dictionary key or value).
// Reference-kind slots are std::shared_ptr<T>; value-kind slots hold the value itself.
struct StorageOperations {
    Instance (*box)(const void* storage) = nullptr;
    // False when the value is not of the slot's type; none clears a reference slot and resets a value slot.
    bool (*assign)(void* storage, const Instance& value) = nullptr;
};

// Element access of a list or array value (std::vector storage).
struct ListOperations {
    std::size_t (*count)(const void* list) = nullptr;
    void* (*element)(void* list, std::size_t index) = nullptr;
    void (*resize)(void* list, std::size_t count) = nullptr;
    StorageOperations elementStorage;
};

// Entry access of a dictionary value (std::map storage), in the dictionary's order.
struct DictionaryOperations {
    std::size_t (*count)(const void* dictionary) = nullptr;
    void (*forEach)(void* dictionary,
                    const std::function<void(const void* key, void* value)>& visit) = nullptr;
    // False when the key is already present or either value has the wrong type.
    bool (*add)(void* dictionary, const Instance& key, const Instance& value) = nullptr;
    void (*clear)(void* dictionary) = nullptr;
    StorageOperations keyStorage;
    StorageOperations valueStorage;
};

struct EnumMember {
    std::string name;
    std::int64_t value = 0;
};

// One registered type, as the framework's configuration, serializer and service core see it:
// names, inheritance, contracts, generic shape, fields and a way to create instances.
// Descriptors are owned by the registry and live for the whole process.
class Type {
public:
    Type(const Type&) = delete;
    Type& operator=(const Type&) = delete;
    ~Type();

    // Namespace-qualified; "+" joins nested types; "`N" ends a generic definition; a constructed
    // generic adds its bracketed, module-qualified arguments; arrays end with "[]".
    const std::string& FullName() const { return fullName_; }
    // The last part of the full name without namespace (generic arity kept, arguments dropped).
    const std::string& Name() const { return name_; }
    const std::string& Namespace() const { return namespace_; }
    const std::string& ModuleName() const { return moduleName_; }
    // Full name, ", " and module name.
    std::string AssemblyQualifiedName() const;

    const Type* BaseType() const { return baseType_; }
    // Every contract this type implements: its own, its contracts' contracts and its bases'.
    std::vector<const Type*> GetInterfaces() const;
    // True when `other` is this type, derives from it or implements it.
    bool IsAssignableFrom(const Type* other) const;
    // The address of the `target` part of an object of this type; null when it has none.
    void* CastTo(void* object, const Type* target) const;

    bool IsAbstract() const { return isAbstract_ || isInterface_; }
    bool IsInterface() const { return isInterface_; }
    bool IsValueType() const { return isValueType_; }
    bool IsPrimitive() const { return isPrimitive_; }
    bool IsEnum() const { return !enumMembers_.empty() || isEnum_; }
    bool IsPublic() const { return isPublic_; }
    bool IsVoid() const { return isVoid_; }

    bool IsGenericType() const { return isGenericDefinition_ || genericDefinition_ != nullptr; }
    bool IsGenericTypeDefinition() const { return isGenericDefinition_; }
    bool ContainsGenericParameters() const;
    const Type* GetGenericTypeDefinition() const { return isGenericDefinition_ ? this : genericDefinition_; }
    const std::vector<const Type*>& GetGenericArguments() const { return genericArguments_; }

    bool IsArray() const { return isArray_; }
    const Type* GetElementType() const { return isArray_ ? elementType_ : nullptr; }
    const ListOperations* GetListOperations() const { return list_.get(); }
    const DictionaryOperations* GetDictionaryOperations() const { return dictionary_.get(); }
    // For a dictionary: the descriptor of one entry's value (its storage is the value itself).
    const FieldInfo* GetDictionaryValueField() const { return dictionaryValueField_.get(); }
    // The root of every type ("System.Object").
    bool IsRootObject() const { return isRootObject_; }

    // The instance fields this type itself declares, in declaration order.
    std::vector<const FieldInfo*> GetFields() const;
    const FieldInfo* GetField(std::string_view name) const;

    const std::vector<EnumMember>& GetEnumMembers() const { return enumMembers_; }
    const Type* GetEnumUnderlyingType() const { return enumUnderlying_; }

    const std::vector<std::shared_ptr<const Attribute>>& GetAttributes() const { return attributes_; }
    template <class A>
    const A* GetAttribute() const {
        for (const auto& a : attributes_)
            if (auto* t = dynamic_cast<const A*>(a.get())) return t;
        return nullptr;
    }
    template <class A>
    std::vector<const A*> GetAttributesOf() const {
        std::vector<const A*> out;
        for (const auto& a : attributes_)
            if (auto* t = dynamic_cast<const A*>(a.get())) out.push_back(t);
        return out;
    }
    template <class A>
    bool HasAttribute() const {
        return GetAttribute<A>() != nullptr;
    }

    bool CanCreateInstance() const { return static_cast<bool>(factory_); }
    // A new instance: a default value for value types, a new object for classes; none when the
    // type cannot be created (abstract, interface, generic definition, no default constructor).
    Instance CreateInstance() const;
    // How a slot of this type reads and writes when nothing more specific is known.
    const StorageOperations& Storage() const { return storage_; }

private:
    Type();
    friend class TypeRegistry;
    friend class TypeRegistrar;
    friend class TypeBuilderBase;
    template <class T>
    friend class TypeBuilder;
    friend class GenericDefinitionBuilder;

    struct BaseLink {
        const Type* type;
        void* (*cast)(void*);
    };

    std::string fullName_;
    std::string name_;
    std::string namespace_;
    std::string moduleName_;
    const Type* baseType_ = nullptr;
    std::vector<BaseLink> bases_;  // base class first, then directly implemented contracts
    std::vector<const Type*> ownInterfaces_;
    bool isAbstract_ = false;
    bool isInterface_ = false;
    bool isValueType_ = false;
    bool isPrimitive_ = false;
    bool isEnum_ = false;
    bool isPublic_ = true;
    bool isVoid_ = false;
    bool isGenericDefinition_ = false;
    bool isArray_ = false;
    const Type* genericDefinition_ = nullptr;
    std::vector<const Type*> genericArguments_;
    const Type* elementType_ = nullptr;
    std::unique_ptr<ListOperations> list_;
    std::unique_ptr<DictionaryOperations> dictionary_;
    std::vector<std::unique_ptr<FieldInfo>> fields_;
    std::vector<EnumMember> enumMembers_;
    const Type* enumUnderlying_ = nullptr;
    std::vector<std::shared_ptr<const Attribute>> attributes_;
    std::unique_ptr<FieldInfo> dictionaryValueField_;
    std::function<Instance()> factory_;
    StorageOperations storage_;
    bool isRootObject_ = false;
};

}  // namespace Palvorn::Utilities
