#pragma once
#include "services/core/model/ICoreService.h"

namespace Palvorn {

// The core's facade role for the assets role.
class IAssetsService : public virtual ICoreService {};

}  // namespace Palvorn
