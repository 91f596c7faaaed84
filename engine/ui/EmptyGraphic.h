#pragma once
#include "engine/ui/Graphic.h"

namespace engine {

// A graphic with no geometry: it draws nothing and still catches the pointer.
class EmptyGraphic : public Graphic {
public:
    bool hasGeometry() const override { return false; }
    void Emit(const UiDrawItem&, DrawList&) const override {}
    std::string typeName() const override { return "EmptyGraphic"; }
};

}  // namespace engine
