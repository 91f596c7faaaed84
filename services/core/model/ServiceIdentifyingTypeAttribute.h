#pragma once

#include "services/utilities/Attribute.h"

namespace Palvorn {

// On an interface: a service that implements it is known to the core by it.
class ServiceIdentifyingTypeAttribute : public Utilities::Attribute {};

}  // namespace Palvorn
