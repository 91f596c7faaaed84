#pragma once
#include "services/core/model/ICoreService.h"

namespace Palvorn {

// The core's facade role for the adverts role.
class IAdvertsService : public virtual ICoreService {};

}  // namespace Palvorn
