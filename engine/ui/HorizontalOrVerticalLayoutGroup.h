#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children in a row or a column: sizes between their minimum and preferred as space allows,
// surplus space shared by flexible sizes (force expand makes each child at least 1 flexible).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return spacing_; }
    void setSpacing(float s);
    bool childForceExpandWidth() const { return forceExpand_[0]; }
    void setChildForceExpandWidth(bool on);
    bool childForceExpandHeight() const { return forceExpand_[1]; }
    void setChildForceExpandHeight(bool on);
    bool childControlWidth() const { return control_[0]; }
    void setChildControlWidth(bool on);
    bool childControlHeight() const { return control_[1]; }
    void setChildControlHeight(bool on);
    bool childScaleWidth() const { return scale_[0]; }
    void setChildScaleWidth(bool on);
    bool childScaleHeight() const { return scale_[1]; }
    void setChildScaleHeight(bool on);

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& preferred, float& flexible) const;

    float spacing_ = 0;
    bool forceExpand_[2] = {true, true};
    bool control_[2] = {true, true};
    bool scale_[2] = {false, false};
};

}  // namespace engine
