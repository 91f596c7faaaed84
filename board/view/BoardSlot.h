#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Sprite.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace tolvanne {

class BoardItemView;
struct GridSlotData;

// The view of one board cell: its background and the item view resting on it, if any.
class BoardSlot : public engine::Component {
public:
    std::int32_t x = 0;
    std::int32_t y = 0;
    engine::Ref<BoardItemView> ChildItem;       // the item view resting on the cell, or none
    engine::Ref<engine::Image> slot;            // editor: the background image
    engine::Ref<engine::Text> debugText;        // editor: developer label, the cell number
    engine::Ref<engine::Text> debugTextBottom;  // editor: developer label, the item id

    // Stores the cell, fills the developer labels and colours the background; a sprite given
    // switches the background to sliced drawing.
    void Initialize(std::int32_t x, std::int32_t y, const GridSlotData& data, const engine::SpritePtr& sprite,
                    engine::Color color);

    std::string typeName() const override { return "BoardSlot"; }
};

}  // namespace tolvanne
