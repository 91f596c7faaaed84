#pragma once
#include "services/core/model/ICoreService.h"

namespace Palvorn {

// The core's facade role for the activity role (screens and their state).
class IActivityService : public virtual ICoreService {};

}  // namespace Palvorn
