#pragma once
#include "engine/core/DataAsset.h"

namespace Palvorn {

// An engine asset base for additions to configuration nodes; it holds nothing itself.
class ConfigNodeExtension : public engine::DataAsset {};

}  // namespace Palvorn
