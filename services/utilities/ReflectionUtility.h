#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "services/utilities/FieldInfo.h"
#include "services/utilities/Instance.h"
#include "services/utilities/Type.h"
#include "services/utilities/TypeOf.h"
#include "services/utilities/TypeRegistrar.h"
#include "services/utilities/TypeRegistry.h"

namespace Palvorn::Utilities {

// The framework's type system over the explicit registry: name resolution (former names
// included), creation, derived-type listing and the structural questions of the serializer.
class ReflectionUtility {
public:
    // The registered type of that full name, else the platform lookup of the name, else none.
    static const Type* GetType(std::string_view fullName);
    static bool TryGetType(std::string_view fullName, const Type*& type);
    // Every registered type, in registration order.
    static std::vector<const Type*> GetAllTypes();
    // A full or module-qualified name, with former names of the type and its generic arguments.
    static const Type* GetTypeIncludingFormerNames(std::string_view typeName);

    // A new instance (parameterless creation); none, with a logged error, when it cannot be made.
    static Instance CreateInstance(std::string_view typeFullName);
    static Instance CreateInstance(const Type* type);
    template <class T>
    static std::shared_ptr<T> CreateInstance() {
        return CreateInstance(TypeOf<T>()).template Share<T>();
    }

    // The default value of a value type; none for other types.
    static Instance GetDefaultValue(const Type* type);

    // Types that derive from or implement baseType, in registration order (or the module's).
    static std::vector<const Type*> GetInheritingTypes(
        const Type* baseType, bool includeAbstract = false, bool includeInterfaces = false,
        std::string_view customAssembly = {}, const std::vector<const Type*>& excludingDerivingFrom = {},
        bool includeBaseType = false);
    static bool InheritsOrImplements(const Type* checkedType, const Type* baseType);

    static bool IsListOrArray(const Type* type);
    static bool IsDictionary(const Type* type);
    // None, with a logged error, for a type that is not a list or array.
    static const Type* GetArrayTypeElementType(const Type* type);
    // None, with a logged error, for a type that is not a dictionary.
    static const FieldInfo* GetDictionaryValueFieldInfo(const Type* type);
    // The type's own instance fields, then its base's, up to the root.
    static std::vector<const FieldInfo*> GetAllFieldsForType(const Type* type);

    // The registered type of an object's dynamic type (its static type when that is unknown).
    template <class T>
    static const Type* GetTypeOf(const T& object) {
        if constexpr (std::is_polymorphic_v<T>)
            if (const Type* t = TypeRegistry::Find(std::type_index(typeid(object)))) return t;
        return TypeOf<T>();
    }

    // Names.
    static std::string StripAssemblyFullyQualifiedTypeName(std::string_view typeName);
    static std::string StripGenericSpecification(std::string_view typeName);
    static std::string CreateGenericTypeName(std::string_view typeNameWithAssembly,
                                             std::string_view genericArguments);
    static std::vector<std::string> ParseGenericArguments(std::string_view genericArguments);

    // Former name -> stripped module-qualified current name.
    static std::map<std::string, std::string> FormerTypeNamesMap();
    // False, with a logged error, when the former name is already mapped (the first mapping stays).
    static bool AddFormerTypeName(const Type* type, std::string_view previousName);
    static bool AddFormerTypeName(std::string_view currentTypeName, std::string_view previousName);

    // Adds a module's types to the registry (at once when it is already filled).
    static void AddModule(const std::string& moduleName, TypeRegistry::ModuleRegistration registration);
};

}  // namespace Palvorn::Utilities
