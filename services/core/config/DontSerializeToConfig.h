#pragma once
#include "services/utilities/Attribute.h"

namespace Palvorn {

// Field marker for editor tools; nothing at run time reads it.
class DontSerializeToConfig : public Utilities::Attribute {};

}  // namespace Palvorn
