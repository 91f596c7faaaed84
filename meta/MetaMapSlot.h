#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace engine {
class SpriteRenderer;
class Text;
}  // namespace engine

namespace tolvanne {

// One cell of the grid the map's characters walk on; road cells are tinted.
class MetaMapSlot : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> sprite;
    engine::Color roadColor{0.85f, 0.75f, 0.55f, 1};
    engine::Ref<engine::Text> text;
    bool isRoad = false;

    void Initialize(std::int32_t i, std::int32_t j, bool road);
    void SetRoad(bool road);
    std::string typeName() const override { return "MetaMapSlot"; }
};

}  // namespace tolvanne
