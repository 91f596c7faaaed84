/*
 * Declares a layout controller that drives its own rectangle instead of its children. The
 * horizontal and vertical layout callbacks share one routine that takes the axis as an index,
 * while enabling, disabling and dimension changes all lead to a rebuild request.
 */
#pragma once
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

// Sizes its own rectangle to its minimum or preferred layout size.
class ContentSizeFitter : public UIBehaviour, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit() const { return fit_[0]; }
    void setHorizontalFit(FitMode m);
    FitMode verticalFit() const { return fit_[1]; }
    void setVerticalFit(FitMode m);

    void SetLayoutHorizontal() override { HandleSelfFittingAlongAxis(0); }
    void SetLayoutVertical() override { HandleSelfFittingAlongAxis(1); }

    std::string typeName() const override { return "ContentSizeFitter"; }
    void Awake() override { EnsureRectTransform(); }
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnRectTransformDimensionsChange() override { SetDirty(); }

private:
    void HandleSelfFittingAlongAxis(int axis);
    void SetDirty();

    // Indexed by axis, 0 horizontal and 1 vertical, matching the argument of
    // HandleSelfFittingAlongAxis.
    FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace engine
