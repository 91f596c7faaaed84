#pragma once
#include <string>
#include <string_view>

#include "services/json/JsonSerializationArgs.h"
#include "services/utilities/FieldInfo.h"
#include "services/utilities/Instance.h"
#include "services/utilities/Type.h"

namespace Palvorn::Serialization {

// Writes any registered value as compact JSON by walking its fields.
class JsonSerializer {
public:
    // Writes `key` (when not empty) and the value into args.builder. `fieldInfo` is the field the
    // value was reached through, or none.
    static void Serialize(const Utilities::Instance& value, std::string_view key,
                          const Utilities::FieldInfo* fieldInfo, JsonSerializationArgs& args);

    // The scalar text of a value: "null", "true"/"false", a character's code, numbers in the
    // invariant culture, the sortable date, the constant time span, an enumeration's member name;
    // for anything else its escaped text form.
    static std::string ObjectValueToString(const Utilities::Instance& value);
    static void AppendObjectValue(std::string& out, const Utilities::Instance& value);

    // Whether objects reached through the field, or of the class, carry their type tag.
    static bool ShouldEncodeInstanceType(const Utilities::FieldInfo* fieldInfo, const Utilities::Type* type);

    // Object graphs deeper than this are cut off (a graph that loops back would never end).
    static constexpr int MaxDepth = 256;

private:
    static void SerializeClass(const Utilities::Instance& value, const Utilities::FieldInfo* fieldInfo,
                               JsonSerializationArgs& args);
    static void SerializeArray(const Utilities::Instance& value, JsonSerializationArgs& args);
    static void SerializeSequence(const Utilities::Instance& value, JsonSerializationArgs& args);
    static void SerializeDictionary(const Utilities::Instance& value, JsonSerializationArgs& args);
};

}  // namespace Palvorn::Serialization
