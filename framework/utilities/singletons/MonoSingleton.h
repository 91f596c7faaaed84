#pragma once
#include "engine/core/MonoSingleton.h"

namespace tolvanne {

// The scene-singleton base, shared with the publisher's services.
using engine::MonoSingleton;

}  // namespace tolvanne
