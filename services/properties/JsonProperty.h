#pragma once
#include <string>

#include "services/properties/JsonObjectType.h"
#include "services/properties/SmartProperty.h"

namespace Palvorn::Serialization {

// A leaf read from JSON: its text and the kind it was written as, so that a tree writes back
// the way it was read (quoted text stays quoted, numbers and literals stay bare).
class JsonProperty : public SmartProperty<std::string> {
public:
    explicit JsonProperty(std::string value, JsonObjectType objectType = JsonObjectType::String)
        : SmartProperty<std::string>(std::move(value)),
          objectType_(objectType),
          enquoteValue_(objectType == JsonObjectType::String) {}

    JsonObjectType ObjectType() const { return objectType_; }
    bool EnquoteValue() const { return enquoteValue_; }
    // A patch that changes a leaf's text also brings the kind that text was written as.
    void SetObjectType(JsonObjectType objectType) {
        objectType_ = objectType;
        enquoteValue_ = objectType == JsonObjectType::String;
    }

private:
    JsonObjectType objectType_;
    bool enquoteValue_;
};

}  // namespace Palvorn::Serialization
