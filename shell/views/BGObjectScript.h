#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

namespace tolvanne {

// One selectable background tile of a chooser: its picture, a frame coloured by whether it is
// the chosen one, and a cover while it is blocked.
class BGObjectScript : public engine::Component {
public:
    int chosen = 0;
    engine::Ref<engine::Image> img;
    engine::Ref<engine::Image> frameImg;
    engine::Ref<engine::GameObject> blockedImg;
    engine::Color chosenColor = engine::Color::white();
    engine::Color unChosenColor = engine::Color::white();
    engine::Ref<engine::Component> BCS;  // the chooser that owns the tile
    bool blocked = false;                // run-time

    // Keeps the owner and the tile's number and shows the picture.
    void Init(engine::SpritePtr sprite, int chosenIndex, engine::Component* owner);
    void InitBlocked();
    // The frame's colour, unless the tile is blocked.
    void SetFrame(bool frame);
    // The tile's own tap does nothing; the chooser handles selection.
    void OnClick() {}

    std::string typeName() const override { return "BGObjectScript"; }
};

}  // namespace tolvanne
