#pragma once
#include "engine/core/Component.h"

namespace tolvanne {

// Place of the frame-rate display in developer scenes; it has no behaviour.
class HUDFPS : public engine::Component {};

}  // namespace tolvanne
