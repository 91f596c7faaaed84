#pragma once
#include "services/core/model/ICoreService.h"

namespace Palvorn {

// The core's facade role for the plugins role.
class IPluginsService : public virtual ICoreService {};

}  // namespace Palvorn
