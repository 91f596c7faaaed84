#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}  // namespace engine

namespace tolvanne {

// What shows the floating texts the proxy asks for. The scene's floating-text controller is one
// and registers itself with the proxy while it is the scene's.
class IFloatingTextDisplay : public engine::Component {
public:
    // position: screen pixels. The display's cooldown may drop it.
    virtual void DisplayText(const std::string& text, engine::Vector3 position) = 0;
    virtual void DisplayTextIgnoreCooldown(const std::string& text, engine::Vector3 position) = 0;
    virtual void MoveTexts(const engine::Transform* anchor) = 0;
    virtual void HideTexts() = 0;
};

}  // namespace tolvanne
