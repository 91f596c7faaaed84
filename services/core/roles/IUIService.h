#pragma once
#include "services/core/model/ICoreService.h"

namespace Palvorn {

// The core's facade role for the UI role.
class IUIService : public virtual ICoreService {};

}  // namespace Palvorn
