#pragma once
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "services/utilities/FieldInfo.h"
#include "services/utilities/Type.h"

namespace Palvorn::Serialization {

class JsonUtility {
public:
    // Lays compact JSON out on lines, one tab per level.
    static std::string PrettyPrintJson(std::string_view text);
    // Exactly the JSON number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    static bool IsValidJsonNumber(std::string_view text);

    // The fields that take part in JSON, the class's own before its base's. Fields of types the
    // registry does not know (callbacks, events) never take part.
    static std::vector<const Utilities::FieldInfo*> GetSerializableFields(
        const Utilities::Type* type, const std::vector<std::type_index>& ignoreFieldAttributesTypes = {});
};

}  // namespace Palvorn::Serialization
