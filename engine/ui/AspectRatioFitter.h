#pragma once
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

// Keeps its rectangle at an aspect ratio (width / height): one side follows the other, or the
// rectangle fits inside or envelops its parent.
class AspectRatioFitter : public UIBehaviour, public ILayoutSelfController {
public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };

    AspectMode aspectMode() const { return mode_; }
    void setAspectMode(AspectMode m);
    float aspectRatio() const { return ratio_; }
    void setAspectRatio(float r);

    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override {}

    std::string typeName() const override { return "AspectRatioFitter"; }
    void Awake() override { EnsureRectTransform(); }
    void OnEnable() override { UpdateRect(); }
    void OnRectTransformDimensionsChange() override { UpdateRect(); }

private:
    void UpdateRect();

    AspectMode mode_ = AspectMode::None;
    float ratio_ = 1;
    bool updating_ = false;
};

}  // namespace engine
