/*
 * Runs UI hit tests by sending a pointer event with just its position filled in through the
 * current event system. The yes-or-no test does the full raycast and checks whether the list is
 * empty.
 */
#include "framework/utilities/UiUtilities.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"

namespace tolvanne {

bool UiUtilities::IsPointerOverUIElement(engine::Vector2 position) {
    return !GetPointerOverUIElement(position).empty();
}

std::vector<engine::RaycastResult> UiUtilities::GetPointerOverUIElement(engine::Vector2 position) {
    std::vector<engine::RaycastResult> hits;
    const engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return hits;
    engine::PointerEventData data;
    data.position = position;
    events->RaycastAll(data, hits);
    return hits;
}

}  // namespace tolvanne
