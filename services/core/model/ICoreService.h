#pragma once
#include "services/core/model/ICoreServiceBase.h"

namespace Palvorn {

// The base the core collects its services by.
class ICoreService : public virtual ICoreServiceBase {};

}  // namespace Palvorn
