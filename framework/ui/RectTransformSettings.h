#pragma once
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace tolvanne {

struct RectTransformSettings {
    engine::Vector2 pivot{0.5f, 0.5f};
    engine::Vector2 anchorMin{0.5f, 0.5f};
    engine::Vector2 anchorMax{0.5f, 0.5f};
    engine::Vector3 anchoredPosition;  // x and y are used
};

}  // namespace tolvanne
