#pragma once
#include <string>

#include "services/utilities/Attribute.h"

// Field and type markers the JSON serializer reads (and the platform's not-serialised marker).

namespace Palvorn::Serialization {

// Field marker: the member name in JSON, for writing and reading.
class SerializeToJsonAs : public Utilities::Attribute {
public:
    explicit SerializeToJsonAs(std::string alias) : Alias(std::move(alias)) {}
    std::string Alias;
};

// Field marker: a non-public field takes part; a public field with NonSerialized takes part again.
class SerializeToJson : public Utilities::Attribute {};

// Field or enumeration marker: the value is written quoted (enumerations by member name).
class SerializeToJsonAsString : public Utilities::Attribute {};

// Collection class marker: written as an object with its fields, not as an array.
class SerializeToJsonDirectly : public Utilities::Attribute {};

// The engine's persisted-field marker: a non-public field so marked takes part.
class SerializeField : public Utilities::Attribute {};

// The platform's not-serialised field marker: a public field so marked is skipped.
class NonSerialized : public Utilities::Attribute {};

// Field marker: the field is neither written nor read.
class DontSerializeToJson : public Utilities::Attribute {};

// Class or field marker: objects are written with their type tag.
class EncodeInstanceTypeToJson : public Utilities::Attribute {};

}  // namespace Palvorn::Serialization
