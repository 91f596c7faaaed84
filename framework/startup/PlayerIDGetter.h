#pragma once
#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace tolvanne {

// Shows the backend player id in a text.
class PlayerIDGetter : public engine::Component {
public:
    engine::Text* playerIDText = nullptr;  // editor

    void Start() override;
};

}  // namespace tolvanne
