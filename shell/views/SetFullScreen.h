#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace tolvanne {

// Sizes a background image to the screen when it is created.
class SetFullScreen : public engine::Component {
public:
    engine::Ref<engine::Image> background;

    // The image's rectangle takes the screen's size, whatever its anchors. The size is counted in
    // the units of the image's canvas (one unit = the canvas's scale factor in pixels), so the
    // image covers the screen exactly on a scaled canvas too; on an unscaled one it is pixels.
    void Apply();

    void Awake() override { Apply(); }
    std::string typeName() const override { return "SetFullScreen"; }
};

}  // namespace tolvanne
