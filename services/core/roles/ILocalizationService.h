#pragma once
#include "services/core/model/ICoreService.h"

namespace Palvorn {

// The core's facade role for the localization role.
class ILocalizationService : public virtual ICoreService {};

}  // namespace Palvorn
