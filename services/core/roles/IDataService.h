#pragma once
#include "services/core/model/ICoreService.h"

namespace Palvorn {

// The core's facade role for the data role.
class IDataService : public virtual ICoreService {};

}  // namespace Palvorn
