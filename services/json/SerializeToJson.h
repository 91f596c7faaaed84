#pragma once
#include "services/utilities/Attribute.h"

namespace Palvorn::Serialization {

// Field marker: a non-public field takes part; a public field with NonSerialized takes part again.
class SerializeToJson : public Utilities::Attribute {};

}  // namespace Palvorn::Serialization
