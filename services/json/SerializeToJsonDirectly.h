#pragma once
#include "services/utilities/Attribute.h"

namespace Palvorn::Serialization {

// Collection class marker: written as an object with its fields, not as an array.
class SerializeToJsonDirectly : public Utilities::Attribute {};

}  // namespace Palvorn::Serialization
