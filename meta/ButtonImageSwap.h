#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace engine {
class Image;
class Transform;
}  // namespace engine

namespace tolvanne {

// A tab button whose image shows the active or the inactive sprite, optionally moving the image
// under the matching container.
class ButtonImageSwap : public engine::Component {
public:
    engine::Ref<engine::Image> myImage;
    engine::SpritePtr active;
    engine::SpritePtr inactive;
    engine::Ref<engine::Transform> onTabParent;
    engine::Ref<engine::Transform> offTabParent;
    bool SwapOnStart = false;
    bool swapParent = false;

    void SetActive();
    void SetInactive();

    void OnEnable() override;
    std::string typeName() const override { return "ButtonImageSwap"; }

private:
    void Put(const engine::SpritePtr& sprite, engine::Transform* parent);
};

}  // namespace tolvanne
