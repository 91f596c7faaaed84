#pragma once
#include "services/utilities/Attribute.h"

namespace Palvorn::Serialization {

// Class or field marker: objects are written with their type tag.
class EncodeInstanceTypeToJson : public Utilities::Attribute {};

}  // namespace Palvorn::Serialization
