#pragma once
#include "board/model/CurrencyType.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"

namespace tolvanne {

// One flown currency: its counter icon (where flights start or end, and what pulses) and the image
// of one particle.
struct CurrencyTargets {
    CurrencyType currencyType = CurrencyType::None;
    engine::Ref<engine::RectTransform> target;
    engine::SpritePtr sprite;
};

}  // namespace tolvanne
