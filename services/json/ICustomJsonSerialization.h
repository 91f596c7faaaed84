#pragma once
#include <memory>

#include "services/properties/PropertyTree.h"

namespace Palvorn::Serialization {

// A class that converts itself: its tree is written in place of its fields, and a freshly
// created instance is filled from the tree it was read as.
class ICustomJsonSerialization {
public:
    virtual ~ICustomJsonSerialization() = default;
    virtual std::shared_ptr<PropertyTree> Serialize() const = 0;
    virtual void Deserialize(const std::shared_ptr<PropertyTree>& tree) = 0;
};

}  // namespace Palvorn::Serialization
