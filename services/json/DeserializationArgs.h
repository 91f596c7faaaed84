#pragma once
#include <unordered_map>
#include <vector>

#include "services/utilities/FieldInfo.h"
#include "services/utilities/Type.h"

namespace Palvorn::Serialization {

// The state of one read: each class's serialisable fields, computed on first use.
struct DeserializationArgs {
    std::unordered_map<const Utilities::Type*, std::vector<const Utilities::FieldInfo*>> fieldCache;
    int depth = 0;
};

}  // namespace Palvorn::Serialization
