#pragma once
#include "engine/ui/UiClipper.h"

namespace engine {

// Clips the elements below it to its own rectangle, less a padding.
class RectMask2D : public UiClipper {
public:
    // Left, bottom, right, top, in local units.
    struct Padding {
        float left = 0, bottom = 0, right = 0, top = 0;
        bool operator==(const Padding&) const = default;
    };
    Padding padding() const { return padding_; }
    void setPadding(Padding p);
    RectF LocalClipRect() const override;
    std::string typeName() const override { return "RectMask2D"; }

private:
    Padding padding_;
};

}  // namespace engine
