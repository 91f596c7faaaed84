#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace Palvorn::Utilities {

class Type;
class TypeRegistrar;
struct ListOperations;
struct DictionaryOperations;

// The program's registered types, in registration order. Filled on first use by the platform's and
// this layer's types, then the modules the layers above queue through ReflectionUtility::AddModule.
class TypeRegistry {
public:
    using ModuleRegistration = void (*)(TypeRegistrar&);

    // The descriptor registered for a C++ type; fills the registry first.
    static const Type* Find(std::type_index cppType);
    // A new descriptor in registration order, or the existing one when the C++ type has one.
    static Type* Create(const std::string& fullName, const std::string& moduleName,
                        std::optional<std::type_index> cppType);

    static void EnsureFilled();
    // "System.Object": the root of every type; a slot of this type holds any Instance.
    static const Type* Root();
    // Runs at fill time, or at once when the registry is already filled; a module name counts once.
    static void AddModule(const std::string& moduleName, ModuleRegistration registration);

    static const Type* ByFullName(const std::string& fullName);
    static const Type* ByQualifiedName(const std::string& strippedQualifiedName);
    static std::vector<const Type*> All();
    static std::vector<const Type*> OfModule(const std::string& moduleName);

    // Registration and lookups may meet on several threads; registration functions re-enter.
    static std::recursive_mutex& Mutex();

    // The descriptors of std::vector, Array and std::map instantiations over registered types.
    static const Type* RegisterList(std::type_index cppType, const Type* element, const ListOperations& ops,
                                    bool isArray);
    static const Type* RegisterDictionary(std::type_index cppType, const Type* key, const Type* value,
                                          const DictionaryOperations& ops);

private:
    static void RegisterPlatformTypes(TypeRegistrar& registrar);
};

}  // namespace Palvorn::Utilities
