#pragma once
#include "services/core/model/ICoreService.h"

namespace Palvorn {

// The core's facade role for the audio role.
class IAudioService : public virtual ICoreService {};

}  // namespace Palvorn
