/*
 * Sets up one board cell: it stores the coordinates, fills the optional developer labels and
 * paints the background, passing over whichever label or image is not assigned.
 */
#include "board/view/BoardSlot.h"

#include <string>

#include "board/model/GridSlotData.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tolvanne {

void BoardSlot::Initialize(std::int32_t x_, std::int32_t y_, const GridSlotData& data,
                           const engine::SpritePtr& sprite, engine::Color color) {
    x = x_;
    y = y_;
    // The developer labels number cells as on the 7-wide design board.
    if (debugText) debugText->setText(std::to_string(x + 7 * y));
    if (debugTextBottom) {
        // An id of zero or below is shown red, a positive one green.
        const std::int32_t id = data.Entity.ID;
        debugTextBottom->setText(std::to_string(id));
        debugTextBottom->setColor(id <= 0 ? engine::Color{1, 0, 0, 1} : engine::Color{0, 1, 0, 1});
    }
    if (slot) {
        slot->setColor(color);
        // Without a sprite the image keeps its own sprite and drawing type.
        if (sprite) {
            slot->setType(engine::Image::Type::Sliced);
            slot->setSprite(sprite);
        }
    }
}

}  // namespace tolvanne
