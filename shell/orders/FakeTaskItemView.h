#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

namespace tolvanne {

// The picture that flies in place of a board item taken by an order; reused from flight to flight.
class FakeTaskItemView : public engine::Component {
public:
    engine::Ref<engine::Image> itemImage;  // editor

    bool IsAvailable() const { return isAvailable; }

    void SetSprite(const engine::SpritePtr& sprite);
    void SetPosition(engine::Vector3 worldPosition);
    // Taken for a flight: shown.
    void Enable();
    // Back in the pool: hidden.
    void Disable();

    std::string typeName() const override { return "FakeTaskItemView"; }

private:
    bool isAvailable = false;
};

}  // namespace tolvanne
