/*
 * Stores the flag and touches the UI system only when it changes.
 */
#include "engine/ui/Mask.h"

#include "engine/core/AssignIfChanged.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Mask::setShowMaskGraphic(bool on) {
    if (!AssignIfChanged(showMaskGraphic_, on)) return;
    UiSystem::Touch();
}

}  // namespace engine
