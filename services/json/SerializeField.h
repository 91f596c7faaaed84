#pragma once
#include "services/utilities/Attribute.h"

namespace Palvorn::Serialization {

// The engine's persisted-field marker: a non-public field so marked takes part.
class SerializeField : public Utilities::Attribute {};

}  // namespace Palvorn::Serialization
