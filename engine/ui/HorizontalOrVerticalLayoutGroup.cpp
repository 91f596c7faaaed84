/*
 * Implements the common layout of rows and columns. CalcAlongAxis adds up the children's sizes and
 * stores the totals, and SetChildrenAlongAxis later compares those totals with the real size to
 * share out the space, so the calculation for an axis must come first. Both take child sizes from
 * GetChildSizes, which keeps their view of a child the same. Settings are kept per axis, index 0
 * for width and 1 for height, and changing one marks the group dirty.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
float Axis(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float Axis(Vector3 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
}  // namespace

void HorizontalOrVerticalLayoutGroup::setSpacing(float s) {
    if (spacing_ != s) {
        spacing_ = s;
        SetDirty();
    }
}
void HorizontalOrVerticalLayoutGroup::setChildForceExpandWidth(bool on) {
    if (forceExpand_[0] != on) {
        forceExpand_[0] = on;
        SetDirty();
    }
}
void HorizontalOrVerticalLayoutGroup::setChildForceExpandHeight(bool on) {
    if (forceExpand_[1] != on) {
        forceExpand_[1] = on;
        SetDirty();
    }
}
void HorizontalOrVerticalLayoutGroup::setChildControlWidth(bool on) {
    if (control_[0] != on) {
        control_[0] = on;
        SetDirty();
    }
}
void HorizontalOrVerticalLayoutGroup::setChildControlHeight(bool on) {
    if (control_[1] != on) {
        control_[1] = on;
        SetDirty();
    }
}
void HorizontalOrVerticalLayoutGroup::setChildScaleWidth(bool on) {
    if (scale_[0] != on) {
        scale_[0] = on;
        SetDirty();
    }
}
void HorizontalOrVerticalLayoutGroup::setChildScaleHeight(bool on) {
    if (scale_[1] != on) {
        scale_[1] = on;
        SetDirty();
    }
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    // A child whose size isn't controlled counts with its present sizeDelta as both minimum and
    // preferred size, so it can't shrink or grow in the sums.
    if (!controlSize) {
        min = Axis(child->sizeDelta(), axis);
        preferred = min;
        flexible = 0;
    } else {
        const auto sizes = LayoutUtility::GetSizes(child, axis);
        min = sizes.min;
        preferred = sizes.preferred;
        flexible = sizes.flexible;
    }
    // Forced expansion gives each child a flexible share of at least 1; a larger share of its own
    // is kept.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding =
        static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
    const bool controlSize = control_[axis];
    const bool useScale = scale_[axis];
    const bool forceExpand = forceExpand_[axis];
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when the axis runs across the direction of the children: the height of a row or the
    // width of a column.
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    for (RectTransform* child : rectChildren_) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (useScale) {
            const float s = Axis(child->localScale(), axis);
            min *= s;
            preferred *= s;
            flexible *= s;
        }
        if (alongOtherAxis) {
            // Across the line the largest child decides, as the children don't add up there.
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            // Along the line sizes add up, with one spacing per child. Preferred sizes of 50 and
            // 70 with spacing 10 and padding 20 give 20 + 60 + 80 = 160, and 150 once the extra
            // spacing is removed below.
            totalMin += min + spacing_;
            totalPreferred += preferred + spacing_;
            totalFlexible += flexible;
        }
    }
    // With no children no spacing was added, so none may be taken off.
    if (!alongOtherAxis && !rectChildren_.empty()) {
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    // Keeps the preferred total from falling below the minimum.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    auto* rt = rectTransform();
    if (!rt) return;
    const float size = axis == 0 ? rt->rect().width : rt->rect().height;
    const bool controlSize = control_[axis];
    const bool useScale = scale_[axis];
    const bool forceExpand = forceExpand_[axis];
    const float alignmentOnAxis = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const float combinedPadding =
        static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
    if (alongOtherAxis) {
        const float innerSize = size - combinedPadding;
        for (RectTransform* child : rectChildren_) {
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            const float scaleFactor = useScale ? Axis(child->localScale(), axis) : 1.f;
            // The child fills the inner size within its limits. With 200 inside, a minimum of 50
            // and a preferred size of 120, it gets 120 if it isn't flexible and 200 if it is.
            const float requiredSpace = std::clamp(innerSize, min, flexible > 0 ? size : preferred);
            const float startOffset = GetStartOffset(axis, requiredSpace * scaleFactor);
            if (controlSize) {
                SetChildAlongAxisWithScale(child, axis, startOffset, requiredSpace, scaleFactor);
            } else {
                // An uncontrolled child keeps its size and is only shifted within its space: 60 in
                // 100 at alignment 0.5 moves by 20.
                const float offsetInCell = (requiredSpace - Axis(child->sizeDelta(), axis)) * alignmentOnAxis;
                SetChildAlongAxisWithScale(child, axis, startOffset + offsetInCell, scaleFactor);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding().left : padding().top);
    float itemFlexibleMultiplier = 0;
    const float surplusSpace = size - GetTotalPreferredSize(axis);
    // Space beyond the preferred total either moves the whole line by its alignment, when no child
    // is flexible, or is split by flexible share. A surplus of 100 over a total of 4 gives 25 per
    // unit.
    if (surplusSpace > 0) {
        if (GetTotalFlexibleSize(axis) == 0)
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - combinedPadding);
        else if (GetTotalFlexibleSize(axis) > 0)
            itemFlexibleMultiplier = surplusSpace / GetTotalFlexibleSize(axis);
    }
    float minMaxLerp = 0;
    // Places the size between the minimum and preferred totals: 150 between 100 and 200 gives 0.5,
    // so a child of 40 to 80 gets 60. Equal totals are skipped, as they would divide by zero.
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = std::clamp(
            (size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)), 0.f, 1.f);
    for (RectTransform* child : rectChildren_) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        const float scaleFactor = useScale ? Axis(child->localScale(), axis) : 1.f;
        float childSize = min + (preferred - min) * minMaxLerp;
        // The multiplier is 0 unless there is surplus, so flexible children don't grow while space
        // is short.
        childSize += flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxisWithScale(child, axis, pos, childSize, scaleFactor);
        } else {
            const float offsetInCell = (childSize - Axis(child->sizeDelta(), axis)) * alignmentOnAxis;
            SetChildAlongAxisWithScale(child, axis, pos + offsetInCell, scaleFactor);
        }
        // Advances by the scaled size of the space given, not by the child's own size, so
        // uncontrolled children keep their cells.
        pos += childSize * scaleFactor + spacing_;
    }
}

}  // namespace engine
