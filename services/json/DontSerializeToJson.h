#pragma once
#include "services/utilities/Attribute.h"

namespace Palvorn::Serialization {

// Field marker: the field is neither written nor read.
class DontSerializeToJson : public Utilities::Attribute {};

}  // namespace Palvorn::Serialization
