#pragma once
#include "engine/ui/UiClipper.h"

namespace engine {

// Masks the elements below it to its graphic's rectangle.
class Mask : public UiClipper {
public:
    bool showMaskGraphic() const { return showMaskGraphic_; }
    void setShowMaskGraphic(bool on);
    bool drawsOwnGraphic() const override { return showMaskGraphic_; }
    std::string typeName() const override { return "Mask"; }

private:
    bool showMaskGraphic_ = true;
};

}  // namespace engine
