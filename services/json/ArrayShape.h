#pragma once
#include <cstddef>
#include <vector>

#include "services/utilities/Attribute.h"
#include "services/utilities/Type.h"

namespace Palvorn::Serialization {

// Describes a registered array type with two or more dimensions: its rank, element type and
// element access in storage order (last index fastest).
class ArrayShape : public Utilities::Attribute {
public:
    std::size_t rank = 0;
    const Utilities::Type* elementType = nullptr;
    std::vector<std::size_t> (*lengths)(const void* array) = nullptr;
    // Replaces the array by one of the given lengths holding default elements.
    void (*reset)(void* array, const std::vector<std::size_t>& lengths) = nullptr;
    void* (*element)(void* array, std::size_t storageIndex) = nullptr;
    Utilities::StorageOperations elementStorage;
};

}  // namespace Palvorn::Serialization
