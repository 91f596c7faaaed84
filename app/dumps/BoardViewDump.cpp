/*
 * Builds the JSON picture of the board screen from BoardViewController, which must exist for
 * anything but null to come out. Cells are walked by index and each resting item is described by
 * DumpItemView, which also serves the selection and the dragged item. Parts that may be absent are
 * written as null, so their keys stay present. The floating texts, placements and particles are
 * added at the end from their own dump functions.
 */
#include "app/dumps/BoardViewDump.h"

#include <nlohmann/json.hpp>

#include "board/view/BlockedAreaView.h"
#include "board/view/BoardItemView.h"
#include "board/view/BoardSlot.h"
#include "board/view/BoardViewController.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace tolvanne::host {

namespace {

// Drops z, since selection frame and drag point are compared on the screen plane.
nlohmann::json Point(engine::Vector3 p) {
    return nlohmann::json::array({p.x, p.y});
}

}  // namespace

nlohmann::json ScreenRect(const engine::Component* c) {
    const auto* rect = engine::RectTransform::From(c->transform());
    if (!rect) return nullptr;
    // Corner 0 is the bottom left and corner 2 the top right, so their difference is the size.
    // Corners (100, 200) and (180, 290) give [100, 200, 80, 90].
    const auto corners = rect->GetWorldCorners();
    return nlohmann::json::array(
        {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y});
}

nlohmann::json DumpBoardView() {
    const BoardViewController* board = BoardViewController::instance();
    if (!board) return nullptr;
    nlohmann::json out{{"hasBoard", board->HasBoard()},     {"width", board->gridWidth},
                       {"height", board->gridHeight},       {"cellSize", board->gridItemDimension},
                       {"topMargin", board->gridTopMargin}, {"bottomMargin", board->gridBottomMargin}};
    nlohmann::json cells = nlohmann::json::array();
    for (std::int32_t i = 0; i < board->CellCount(); ++i) {
        const BoardSlot* cell = board->SlotAt(i);
        // Indices without a slot are left out, so the array position can differ from the cell
        // number; "index" carries the real one.
        if (!cell) continue;
        const BoardItemView* item = cell->ChildItem.get();
        cells.push_back({{"index", i},
                         {"x", cell->x},
                         {"y", cell->y},
                         {"rect", ScreenRect(cell)},
                         {"item", item ? DumpItemView(*item) : nlohmann::json(nullptr)}});
    }
    out["cells"] = std::move(cells);

    const BoardItemView* selected = board->currentlySelectedItem.get();
    out["selection"] = selected ? DumpItemView(*selected) : nlohmann::json(nullptr);
    // The frame object may exist while faded out, so "shown" goes by its alpha and the position is
    // given either way.
    if (const engine::CanvasGroup* frame = board->itemSelectionView.get())
        out["frame"] = {{"shown", frame->alpha() > 0}, {"position", Point(frame->transform()->position())}};
    else
        out["frame"] = nullptr;

    nlohmann::json areas = nlohmann::json::array();
    // The blocker view can be gone while its area is still in the map. The row is kept, with level
    // 0 and both flags false.
    for (const auto& [area, view] : board->activeAreaBlockerViews)
        areas.push_back({{"x", area.x},
                         {"y", area.y},
                         {"width", area.width},
                         {"height", area.height},
                         {"level", view ? view->TargetLevel() : 0},
                         {"tapToUnlock", view && view->IsUnlockedLook()},
                         {"hiding", view && view->IsHiding()}});
    out["lockedAreas"] = std::move(areas);
    nlohmann::json tiles = nlohmann::json::array();
    for (std::int32_t i = 0; i < board->CellCount(); ++i) {
        // Cells are numbered row by row: with a width of 7, index 16 becomes x 2, y 2. Walking the
        // indices also gives the tiles in a fixed order, whatever order the container has, and
        // with no cells the division is not reached.
        const Vector2i cell{i % board->gridWidth, i / board->gridWidth};
        if (board->activeAreaBlockers.count(cell)) tiles.push_back(nlohmann::json::array({cell.x, cell.y}));
    }
    out["coverTiles"] = std::move(tiles);

    // The drag point is the controller's own record of the position, given next to the position
    // inside the item's dump so that the two can be compared.
    if (const BoardItemView* dragged = board->currentlyDraggedItem.get())
        out["drag"] = {{"item", DumpItemView(*dragged)},
                       {"point", Point(board->currentlyDraggedItemPosition)},
                       {"overStorage", board->IsOverStorage()}};
    else
        out["drag"] = nullptr;
    out["storageButtonPulsing"] = board->storageButtonAnimationisPlaying;
    out["locks"] = {{"selection", board->selectionBlocked}, {"dragging", board->draggingBlocked}};

    out["floatingTexts"] = DumpAskedFloatingTexts();
    out["placementsOffered"] = DumpOfferedPlacements();
    out["particles"] = DumpBoardParticles();
    return out;
}

}  // namespace tolvanne::host
