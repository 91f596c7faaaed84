/*
 * Sets up one grid cell: hides its label, ignores the two coordinates, and keeps the road flag in
 * step with the sprite's tint, white for non-road.
 */
#include "meta/MetaMapSlot.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/world/SpriteRenderer.h"

namespace tolvanne {

void MetaMapSlot::Initialize(std::int32_t, std::int32_t, bool road) {
    if (engine::Text* label = text.get()) label->gameObject()->SetActive(false);
    SetRoad(road);
}

void MetaMapSlot::SetRoad(bool road) {
    isRoad = road;
    if (engine::SpriteRenderer* renderer = sprite.get())
        renderer->color = road ? roadColor : engine::Color::white();
}

}  // namespace tolvanne
