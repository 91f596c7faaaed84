#include "engine/ui/Mask.h"

#include "engine/ui/UiSystem.h"

namespace engine {

void Mask::setShowMaskGraphic(bool on) {
    if (showMaskGraphic_ == on) return;
    showMaskGraphic_ = on;
    UiSystem::Touch();
}

}  // namespace engine
