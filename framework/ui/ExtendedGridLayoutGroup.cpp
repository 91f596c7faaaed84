/*
 * Places grid children so that the last line gets a start offset of its own, worked out from the
 * cells it really holds. PlaceCells first settles how many columns and rows fit, then how many are
 * used, then computes one offset for full lines and one for the last line, and finally positions
 * each child. With the centering flag off, the engine's vertical pass does the placing instead.
 */
#include "framework/ui/ExtendedGridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace tolvanne {

namespace {
// Rounds up: 7 cells in lines of 3 need 3 lines. It avoids the usual n + d - 1, which would
// overflow when d is INT_MAX; a divisor of zero or less counts as one line.
int CeilDiv(int n, int d) {
    return d <= 0 ? 1 : n / d + (n % d > 0 ? 1 : 0);
}
}  // namespace

void ExtendedGridLayoutGroup::SetLayoutHorizontal() {
    // Sizes only; every position waits for the vertical pass.
    engine::GridLayoutGroup::SetLayoutHorizontal();
}

void ExtendedGridLayoutGroup::SetLayoutVertical() {
    if (!useCenteringInPartialRows) return engine::GridLayoutGroup::SetLayoutVertical();
    PlaceCells();
}

void ExtendedGridLayoutGroup::PlaceCells() {
    const auto* rt = rectTransform();
    if (!rt) return;
    const int n = static_cast<int>(rectChildren_.size());
    if (n == 0) return;
    const engine::RectF r = rt->rect();
    const engine::Vector2 cell = cellSize();
    const engine::Vector2 gap = spacing();
    int x = 1, y = 1;
    if (constraint() == Constraint::FixedColumnCount) {
        x = constraintCount();
        if (n > x) y = CeilDiv(n, x);
    } else if (constraint() == Constraint::FixedRowCount) {
        y = constraintCount();
        if (n > y) x = CeilDiv(n, y);
    } else {
        // The last cell needs no gap after it, so one gap is added to the free width. With width
        // 320, padding 30, cell 90 and gap 10 this is 300 / 100, exactly 3 columns; the 0.001
        // keeps rounding from turning such an exact fit into 2. A cell and gap that add up to
        // nothing would divide by zero, so the count is unlimited.
        x = cell.x + gap.x <= 0
                ? INT_MAX
                : std::max(1, static_cast<int>(std::floor(
                                  (r.width - static_cast<float>(padding().horizontal()) + gap.x + 0.001f) /
                                  (cell.x + gap.x))));
        y = cell.y + gap.y <= 0
                ? INT_MAX
                : std::max(1, static_cast<int>(std::floor(
                                  (r.height - static_cast<float>(padding().vertical()) + gap.y + 0.001f) /
                                  (cell.y + gap.y))));
    }
    const bool horizontal = startAxis() == StartAxis::Horizontal;
    // The used counts are capped by the number of children, so the block is aligned by the cells
    // it fills, not by those that would fit.
    int perLine, usedX, usedY;
    if (horizontal) {
        perLine = x;
        usedX = std::clamp(x, 1, n);
        usedY = std::clamp(y, 1, std::max(1, CeilDiv(n, x)));
    } else {
        perLine = y;
        usedY = std::clamp(y, 1, n);
        usedX = std::clamp(x, 1, std::max(1, CeilDiv(n, y)));
    }
    perLine = std::max(1, perLine);
    auto width = [&](int cells) {
        return static_cast<float>(cells) * cell.x + static_cast<float>(cells - 1) * gap.x;
    };
    auto height = [&](int cells) {
        return static_cast<float>(cells) * cell.y + static_cast<float>(cells - 1) * gap.y;
    };
    const engine::Vector2 full{GetStartOffset(0, width(usedX)), GetStartOffset(1, height(usedY))};
    // Cells on the last line: 7 children in lines of 3 leave 1. A remainder of 0 means the last
    // line is full, and its offset then equals the one for full lines.
    const int g = n % perLine == 0 ? std::min(perLine, n) : n % perLine;
    const engine::Vector2 partial = horizontal ? engine::Vector2{GetStartOffset(0, width(g)), full.y}
                                               : engine::Vector2{full.x, GetStartOffset(1, height(g))};
    const int corner = static_cast<int>(startCorner());
    // Odd corner values flip the columns, and values 2 and 3 flip the rows.
    const bool mirrorX = corner % 2 == 1;
    const bool mirrorY = corner / 2 == 1;
    for (int i = 0; i < n; ++i) {
        const bool inPartial = i >= n - g;
        const engine::Vector2 offset = inPartial ? partial : full;
        const int line = i / perLine;
        const int place = i % perLine;
        int column = horizontal ? place : line;
        int row = horizontal ? line : place;
        // The partial line mirrors within its own cells, so it stays centred inside the group.
        if (mirrorX) column = (inPartial && horizontal ? g : usedX) - 1 - column;
        if (mirrorY) row = (inPartial && !horizontal ? g : usedY) - 1 - row;
        engine::RectTransform* child = rectChildren_[static_cast<std::size_t>(i)];
        SetChildAlongAxis(child, 0, offset.x + (cell.x + gap.x) * static_cast<float>(column), cell.x);
        SetChildAlongAxis(child, 1, offset.y + (cell.y + gap.y) * static_cast<float>(row), cell.y);
    }
}

}  // namespace tolvanne
