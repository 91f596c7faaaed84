#pragma once
#include "services/core/model/ICoreService.h"

namespace Palvorn {

// The core's facade role for the date-and-time role.
class IDateTimeProviderService : public virtual ICoreService {};

}  // namespace Palvorn
