#pragma once
#include "services/core/model/ICoreService.h"

namespace Palvorn {

// The core's facade role for the input role (the UI event system).
class IInputService : public virtual ICoreService {};

}  // namespace Palvorn
