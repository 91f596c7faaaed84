#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"

namespace tolvanne {

// One item's flight into an order card: its picture, the board item view it leaves and the card's
// item slot it lands in.
struct FakeTaskItemData {
    engine::SpritePtr sprite;
    engine::Ref<engine::Transform> fakeItemObjectStartPosition;
    engine::Ref<engine::Transform> fakeItemObjectTargetPosition;
};

}  // namespace tolvanne
