#pragma once
#include "services/utilities/Attribute.h"

namespace Palvorn::Serialization {

// Field or enumeration marker: the value is written quoted (enumerations by member name).
class SerializeToJsonAsString : public Utilities::Attribute {};

}  // namespace Palvorn::Serialization
