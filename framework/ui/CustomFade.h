#pragma once
#include <string>

#include "engine/ui/Image.h"

namespace tolvanne {

// An image type of its own for fades; it behaves as the engine's image.
class CustomFade : public engine::Image {
public:
    std::string typeName() const override { return "CustomFade"; }
};

}  // namespace tolvanne
