#pragma once
#include "services/core/model/ICoreService.h"

namespace Palvorn {

// The core's facade role for the store role.
class IStoreService : public virtual ICoreService {};

}  // namespace Palvorn
