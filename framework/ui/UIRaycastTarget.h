#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace tolvanne {

// Catches pointer raycasts and draws nothing: it never builds geometry.
class UIRaycastTarget : public engine::Graphic {
public:
    bool hasGeometry() const override { return false; }
    void Emit(const engine::UiDrawItem&, engine::DrawList&) const override {}
    std::string typeName() const override { return "UIRaycastTarget"; }
};

}  // namespace tolvanne
