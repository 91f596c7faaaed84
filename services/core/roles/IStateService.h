#pragma once
#include "services/core/model/ICoreService.h"

namespace Palvorn {

// The core's facade role for the application-state role.
class IStateService : public virtual ICoreService {};

}  // namespace Palvorn
