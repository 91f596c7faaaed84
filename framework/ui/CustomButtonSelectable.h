#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "framework/ui/CustomButton.h"

namespace tolvanne {

// A custom button that shows a selected sprite once tapped, for tabs. Deselecting the other tabs
// is the tab owner's work.
class CustomButtonSelectable : public CustomButton {
public:
    engine::SpritePtr selectedImage;
    bool selectOnStart = false;
    engine::Event<bool> OnStateChanged;

    bool state = false;  // selected
    engine::SpritePtr normal;

    void Select();
    void Deselect();
    void ChangeState();

    void Awake() override;
    void OnEnable() override;
    void OnClick() override { Select(); }
    std::string typeName() const override { return "CustomButtonSelectable"; }
};

}  // namespace tolvanne
