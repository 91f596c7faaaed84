/*
 * Declares a layout group that ignores its children's own sizes and gives each the same cell. Its
 * setters feed the settings used by the calculation passes, and both layout callbacks go through
 * one routine that does different work per axis.
 */
#pragma once
#include "engine/math/Vector2.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children in cells of one size, filled along the start axis from the start corner.
class GridLayoutGroup : public LayoutGroup {
public:
    // The order matters: the code takes the value modulo 2 for left or right and divides it by 2
    // for upper or lower.
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class StartAxis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Corner startCorner() const { return startCorner_; }
    void setStartCorner(Corner c);
    StartAxis startAxis() const { return startAxis_; }
    void setStartAxis(StartAxis a);
    Vector2 cellSize() const { return cellSize_; }
    void setCellSize(Vector2 s);
    Vector2 spacing() const { return spacing_; }
    void setSpacing(Vector2 s);
    Constraint constraint() const { return constraint_; }
    void setConstraint(Constraint c);
    int constraintCount() const { return constraintCount_; }
    void setConstraintCount(int n);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }
    std::string typeName() const override { return "GridLayoutGroup"; }

protected:
    // Axis 0 sizes the cells; axis 1 places them.
    void SetCellsAlongAxis(int axis);

private:
    Corner startCorner_ = Corner::UpperLeft;
    StartAxis startAxis_ = StartAxis::Horizontal;
    Vector2 cellSize_{100, 100};
    Vector2 spacing_{0, 0};
    Constraint constraint_ = Constraint::Flexible;
    // Read only with a fixed column or row constraint; the setter keeps it at least 1.
    int constraintCount_ = 2;
};

}  // namespace engine
