#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "services/json/DeserializationArgs.h"
#include "services/properties/JsonObjectType.h"
#include "services/properties/PropertyTree.h"
#include "services/utilities/FieldInfo.h"
#include "services/utilities/Instance.h"
#include "services/utilities/Type.h"

namespace Palvorn::Serialization {

// Reads registered values from property trees. Lenient: members without a field are ignored and
// scalars that do not convert are logged and zeroed.
class JsonDeserializer {
public:
    // A new object of the type filled from the tree; none for a missing tree or type, or a type
    // that cannot be created on its own (lists, arrays and dictionaries are read into slots).
    // A "core_InstanceType" tag chooses the class when it names a registered class that is or
    // derives from `type`.
    static Utilities::Instance DeserializeFromPropertyTree(const Utilities::Type* type,
                                                           const std::shared_ptr<PropertyTree>& propertyTree,
                                                           DeserializationArgs& args);

    // Reads the tree into a storage slot of the declared type: lists, arrays and dictionaries are
    // refilled, objects built and stored.
    static void DeserializeIntoSlot(const Utilities::Type* declared, void* storage,
                                    const Utilities::StorageOperations& ops,
                                    const std::shared_ptr<PropertyTree>& propertyTree,
                                    DeserializationArgs& args);

    // Converts one leaf text of the given JSON kind to a value of `type`. On failure `parsedValue`
    // holds the type's zero value (none for enumerations).
    static bool TryParseValueType(const Utilities::Type* type, std::string_view value,
                                  Utilities::Instance& parsedValue, JsonObjectType jsonObjectType);

    // Scalar conversion with the logged error "Can't parse and match type for field: …".
    static Utilities::Instance GetSerializedValue(const Utilities::Type* type, std::string_view value,
                                                  std::string_view fieldName,
                                                  JsonObjectType propertyObjectType);

    static constexpr int MaxDepth = 512;

private:
    static const Utilities::Type* ResolveInstanceType(const Utilities::Type* requested,
                                                      const PropertyTree& tree);
    static void FillContainer(const Utilities::Type* type, void* container,
                              const std::shared_ptr<PropertyTree>& tree, DeserializationArgs& args);
    static void DeserializeArray(const Utilities::Type* type, void* array,
                                 const std::shared_ptr<PropertyTree>& tree, DeserializationArgs& args);
    static void DeserializeList(const Utilities::Type* type, void* list,
                                const std::shared_ptr<PropertyTree>& tree, DeserializationArgs& args);
    static void DeserializeDictionary(const Utilities::Type* type, void* dictionary,
                                      const std::shared_ptr<PropertyTree>& tree, DeserializationArgs& args);
    static void DeserializeFields(const Utilities::Instance& object,
                                  const std::shared_ptr<PropertyTree>& tree, DeserializationArgs& args);
    static const Utilities::FieldInfo* GetFieldForKey(const Utilities::Type* type, std::string_view key,
                                                      DeserializationArgs& args);
};

}  // namespace Palvorn::Serialization
