#pragma once
#include <cstdint>

#include "board/view/MatchingItemHighlightPosition.h"
#include "engine/render/Sprite.h"

namespace tolvanne {

// One feature marking an item: who marks it, with which sprite, at which corner.
struct MatchingIndicatorCaller {
    std::int32_t id = 0;
    engine::SpritePtr sprite;
    MatchingItemHighlightPosition position = MatchingItemHighlightPosition::TopLeft;

    bool operator==(const MatchingIndicatorCaller&) const = default;
};

}  // namespace tolvanne
