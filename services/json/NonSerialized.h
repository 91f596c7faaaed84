#pragma once
#include "services/utilities/Attribute.h"

namespace Palvorn::Serialization {

// The platform's not-serialised field marker: a public field so marked is skipped.
class NonSerialized : public Utilities::Attribute {};

}  // namespace Palvorn::Serialization
