#pragma once
#include "engine/core/Component.h"

namespace tolvanne {

// Marks developer objects in the scene; it has no behaviour.
class DebugProxy : public engine::Component {};

}  // namespace tolvanne
