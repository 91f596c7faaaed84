/*
 * Lays out children in equal cells. The Calculate passes report how much room the grid wants;
 * SetCellsAlongAxis then sizes the children in the horizontal pass and places them in the vertical
 * one. Both halves work from rectChildren_ and the constraint, and the flexible row count also
 * needs the group's width, so the horizontal layout has to be settled before the vertical
 * calculation.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

void GridLayoutGroup::setStartCorner(Corner c) {
    if (startCorner_ != c) {
        startCorner_ = c;
        SetDirty();
    }
}
void GridLayoutGroup::setStartAxis(StartAxis a) {
    if (startAxis_ != a) {
        startAxis_ = a;
        SetDirty();
    }
}
void GridLayoutGroup::setCellSize(Vector2 s) {
    if (!(cellSize_ == s)) {
        cellSize_ = s;
        SetDirty();
    }
}
void GridLayoutGroup::setSpacing(Vector2 s) {
    if (!(spacing_ == s)) {
        spacing_ = s;
        SetDirty();
    }
}
void GridLayoutGroup::setConstraint(Constraint c) {
    if (constraint_ != c) {
        constraint_ = c;
        SetDirty();
    }
}
void GridLayoutGroup::setConstraintCount(int n) {
    // Keeps the count at 1 or more, as it is used as a divisor below.
    n = std::max(1, n);
    if (constraintCount_ != n) {
        constraintCount_ = n;
        SetDirty();
    }
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    // The base pass runs before rectChildren_ is read; the later passes use the list without
    // calling it again.
    LayoutGroup::CalculateLayoutInputHorizontal();
    const auto n = static_cast<float>(rectChildren_.size());
    int minColumns, preferredColumns;
    if (constraint_ == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = constraintCount_;
    } else if (constraint_ == Constraint::FixedRowCount) {
        // Rounds up: 7 children in 3 rows need 3 columns. The small subtraction keeps float error
        // on an exact quotient, such as 6 / 3, from adding a column.
        minColumns = preferredColumns =
            static_cast<int>(std::ceil(n / static_cast<float>(constraintCount_) - 0.001f));
    } else {
        minColumns = 1;
        // Prefers a roughly square grid, so 5 children ask for 3 columns, while the minimum is a
        // single one.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(n)));
    }
    const float pad = static_cast<float>(padding().horizontal());
    // Each column brings one spacing, and the last one is taken off again. With padding 20, cells
    // of 100, spacing 10 and 3 columns this is 20 + 330 - 10 = 340.
    SetLayoutInputForAxis(
        pad + (cellSize_.x + spacing_.x) * static_cast<float>(minColumns) - spacing_.x,
        pad + (cellSize_.x + spacing_.x) * static_cast<float>(preferredColumns) - spacing_.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const auto n = static_cast<float>(rectChildren_.size());
    int minRows;
    if (constraint_ == Constraint::FixedColumnCount) {
        minRows = static_cast<int>(std::ceil(n / static_cast<float>(constraintCount_) - 0.001f));
    } else if (constraint_ == Constraint::FixedRowCount) {
        minRows = constraintCount_;
    } else {
        const auto* rt = rectTransform();
        const float width = rt ? rt->rect().width : 0;
        // Adding one spacing makes up for the last column having none after it. At width 340,
        // padding 20, cells of 100 and spacing 10, 330 / 110 gives 3 columns; without it, 320 /
        // 110 would give 2. The 0.001 absorbs float error.
        const int cellCountX = std::max(
            1, static_cast<int>(
                   std::floor((width - static_cast<float>(padding().horizontal()) + spacing_.x + 0.001f) /
                              (cellSize_.x + spacing_.x))));
        minRows = static_cast<int>(std::ceil(n / static_cast<float>(cellCountX)));
    }
    const float minSpace = static_cast<float>(padding().vertical()) +
                           (cellSize_.y + spacing_.y) * static_cast<float>(minRows) - spacing_.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const int count = static_cast<int>(rectChildren_.size());
    if (axis == 0) {
        // Sizes only in the horizontal pass; positions wait for the vertical one.
        for (RectTransform* r : rectChildren_) {
            r->setAnchorMin({0, 1});
            r->setAnchorMax({0, 1});
            r->setSizeDelta(cellSize_);
        }
        return;
    }
    const auto* rt = rectTransform();
    if (!rt) return;
    const float width = rt->rect().width;
    const float height = rt->rect().height;
    int cellCountX = 1, cellCountY = 1;
    // The fixed side takes the constraint and the other is the rounded-up quotient, so 7 children
    // in 3 columns need 2 + 1 = 3 rows.
    if (constraint_ == Constraint::FixedColumnCount) {
        cellCountX = constraintCount_;
        if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
    } else if (constraint_ == Constraint::FixedRowCount) {
        cellCountY = constraintCount_;
        if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
    } else {
        // A cell step of zero or less can't be divided by, so the count becomes unlimited and is
        // capped by the number of children further down.
        cellCountX =
            cellSize_.x + spacing_.x <= 0
                ? INT_MAX
                : std::max(1, static_cast<int>(std::floor(
                                  (width - static_cast<float>(padding().horizontal()) + spacing_.x + 0.001f) /
                                  (cellSize_.x + spacing_.x))));
        cellCountY =
            cellSize_.y + spacing_.y <= 0
                ? INT_MAX
                : std::max(1, static_cast<int>(std::floor(
                                  (height - static_cast<float>(padding().vertical()) + spacing_.y + 0.001f) /
                                  (cellSize_.y + spacing_.y))));
    }
    // Splits the corner into two flags: the remainder is 1 for the right side and the quotient is
    // 1 for the lower side. LowerLeft is 2, which gives 0 and 1.
    const int cornerX = static_cast<int>(startCorner_) % 2;
    const int cornerY = static_cast<int>(startCorner_) / 2;
    int cellsPerMainAxis, actualX, actualY;
    // Lines needed when each holds per children, rounded up: 7 children at 3 per line take 3.
    const int lines = [&](int per) {
        return per <= 0 ? 1
                        : static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(per)));
    }(startAxis_ == StartAxis::Horizontal ? cellCountX : cellCountY);
    if (startAxis_ == StartAxis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        // Caps the grid at what the children can fill, so empty cells don't take part in the
        // alignment. Two children in a grid 5 wide count as 2 by 1.
        actualX = std::clamp(cellCountX, 1, std::max(1, count));
        actualY = std::clamp(cellCountY, 1, std::max(1, lines));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, std::max(1, count));
        actualX = std::clamp(cellCountX, 1, std::max(1, lines));
    }
    const Vector2 required{
        static_cast<float>(actualX) * cellSize_.x + static_cast<float>(actualX - 1) * spacing_.x,
        static_cast<float>(actualY) * cellSize_.y + static_cast<float>(actualY - 1) * spacing_.y};
    const Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < count; ++i) {
        int px, py;
        // The remainder is the place within a line and the quotient is the line. With 3 per row,
        // child 5 lands in column 2 of row 1.
        if (startAxis_ == StartAxis::Horizontal) {
            px = i % cellsPerMainAxis;
            py = i / cellsPerMainAxis;
        } else {
            px = i / cellsPerMainAxis;
            py = i % cellsPerMainAxis;
        }
        // Mirrors the index for a right-hand start: of 3 columns, column 2 becomes 0. Rows are
        // mirrored the same way for a lower start.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        RectTransform* r = rectChildren_[static_cast<size_t>(i)];
        SetChildAlongAxis(r, 0, start.x + (cellSize_.x + spacing_.x) * static_cast<float>(px), cellSize_.x);
        SetChildAlongAxis(r, 1, start.y + (cellSize_.y + spacing_.y) * static_cast<float>(py), cellSize_.y);
    }
}

}  // namespace engine
