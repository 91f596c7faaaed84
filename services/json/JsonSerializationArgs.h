#pragma once
#include <string>
#include <typeindex>
#include <vector>

namespace Palvorn::Serialization {

// The state of one write.
struct JsonSerializationArgs {
    // Markers whose fields are skipped.
    std::vector<std::type_index> dontSerializeFieldAttributesTypes;
    // The growing text, shared by every level of the write.
    std::string builder;
    // How deep the write is; object graphs that loop back are cut off.
    int depth = 0;
};

}  // namespace Palvorn::Serialization
