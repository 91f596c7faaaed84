/*
 * Checks the board view's own state: layout and cell backgrounds, selection, locked areas,
 * tutorial hooks and the proxy that forwards to the current view. A test sets any layout overrides
 * first, calls MakeView, puts items on the board through the model, and then acts through the
 * view, its static functions or raised events. Some results are due at once, others after Frames
 * has let the view start, hide something or be destroyed. Positions are in interface units with y
 * pointing up, while board rows count downwards from the top.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "board/BoardViewFixture.h"
#include "board/view/BoardViewControllerProxy.h"
#include "engine/render/Font.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Text.h"
#include "framework/services/LocalizationController.h"

namespace boardtest {
namespace {

using tolvanne::BoardItemView;
using tolvanne::BoardRect;
using tolvanne::BoardSlot;
using tolvanne::BoardViewController;
using tolvanne::BoardViewTutorialController;
using tolvanne::GridSlotData;
using tolvanne::SlotState;
using tolvanne::Vector2i;

class BoardViewTest : public BoardViewFixture {};

// ---- Layout ----

TEST_F(BoardViewTest, LayoutFollowsTheInterfaceHeight) {
    // The reference is 1080 x 1920; the width rules unless the interface is too short for 9 rows.
    struct Case {
        float height;
        float top, bottom, cell;
    };
    // The width left after the padding on both sides, shared by 7 columns.
    const float byWidth = (1080.0f - 2 * kPadding) / 7;
    // At 2120 the extra 200 units are split evenly, giving 250 + 100 and 290 + 100. At 1820 the
    // top margin loses 50 and the bottom keeps 290, so 490 units of margin and the padding come
    // off the height before 9 rows share the rest.
    const Case cases[] = {
        {1920, 250, 290, byWidth},
        {2120, 350, 390, byWidth},                             // both margins grow by 100
        {1820, 200, 290, (1820.0f - 490 - 2 * kPadding) / 9},  // only the top margin shrinks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        auto* fixtureScaler = Rect("Scaler", nullptr, {1080, c.height});
        // The override must be in place before MakeView, because the layout is worked out from
        // this height.
        scalerOverride = fixtureScaler;
        MakeView();
        EXPECT_FLOAT_EQ(view->gridTopMargin, c.top);
        EXPECT_FLOAT_EQ(view->gridBottomMargin, c.bottom);
        EXPECT_NEAR(view->gridItemDimension, c.cell, 1e-3);
        EXPECT_NEAR(gridLayout->cellSize().x, c.cell, 1e-3);
        auto* container = engine::RectTransform::From(view->gridParent->transform());
        EXPECT_NEAR(container->sizeDelta().x, 2 * kPadding + 7 * c.cell, 1e-3);
        EXPECT_NEAR(container->sizeDelta().y, 2 * kPadding + 9 * c.cell, 1e-3);
        // The container hangs from the top, and y points up, so the top margin appears as a
        // negative offset.
        EXPECT_FLOAT_EQ(container->anchoredPosition().y, -c.top);
        auto* frame = engine::RectTransform::From(view->itemSelectionView->transform());
        // The selection frame is a tenth larger than the cell it surrounds.
        EXPECT_NEAR(frame->sizeDelta().x, 1.1f * c.cell, 1e-3);
        EXPECT_FLOAT_EQ(view->itemSelectionView->alpha(), 0);
        // The view and its scaler go before the next case builds new ones, with a frame run to let
        // the destruction take effect.
        engine::Object::Destroy(view->gameObject());
        engine::Object::Destroy(fixtureScaler->gameObject());
        Frames(1);
    }
}

TEST_F(BoardViewTest, CellsSitWhereTheLayoutPutsThemAndTheFirstFrameRecordsThem) {
    MakeView(false);
    EXPECT_FLOAT_EQ(view->halfItemDimension, view->gridItemDimension / 2);
    int changes = 0;
    // Subscribed before the first frame, so that the notice raised then is caught.
    view->onBoardViewStateChanged.Add([&] { ++changes; });
    Frames(2);
    // Two frames, one notice: the positions are recorded on the first frame and not again on the
    // second.
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(view->grid.size(), 63u);
    const float cell = view->gridItemDimension;
    // Row 0 is the top row, just under the top margin; the board is centred.
    const engine::Vector2 first = Centre(0, 0);
    // The board is centred on 540, half of 1080. Its left edge is 3.5 cells to the left, and the
    // centre of column 0 is half a cell back from there.
    EXPECT_NEAR(first.x, 540 - 3.5f * cell + 0.5f * cell, 0.01);
    EXPECT_NEAR(first.y, 1920 - kTopMargin - kPadding - 0.5f * cell, 0.01);
    const engine::Vector2 last = Centre(6, 8);
    // From (0, 0) to (6, 8) is six cells to the right and eight down, which lowers y.
    EXPECT_NEAR(last.x - first.x, 6 * cell, 0.01);
    EXPECT_NEAR(first.y - last.y, 8 * cell, 0.01);
    for (std::int32_t i = 0; i < 63; ++i) {
        // Index i stands for column i % 7 and row i / 7: 62 is (6, 8). The recorded positions must
        // match where the cells really are.
        const engine::Vector3 recorded = view->gridSlotPositions[static_cast<std::size_t>(i)];
        const engine::Vector2 centre = Centre(i % 7, i / 7);
        EXPECT_FLOAT_EQ(recorded.x, centre.x);
        EXPECT_FLOAT_EQ(recorded.y, centre.y);
        EXPECT_EQ(view->grid[static_cast<std::size_t>(i)]->x, i % 7);
        EXPECT_EQ(view->grid[static_cast<std::size_t>(i)]->y, i / 7);
    }
    // The tutorial's fixed targets went to their cells.
    EXPECT_EQ(tutorial->tutorialFirstMergeTarget->position(), view->grid[0]->transform()->position());
}

TEST_F(BoardViewTest, BackgroundsRepeatByIndexSoTheBoardWidthDecidesThePattern) {
    const auto a = engine::Sprites::Placeholder("cell_a");
    const auto b = engine::Sprites::Placeholder("cell_b");
    cellSprites = {a, b};
    // Index mod 2: an odd width alternates rows (a checkerboard), an even one repeats columns.
    for (const std::int32_t width : {7, 8}) {
        SCOPED_TRACE(width);
        // These settings shape the view, so they are changed before MakeView. With height 8, both
        // widths stay within the table of 64 cells.
        internal->gridWidth = width;
        internal->gridHeight = 8;
        MakeView(false);
        ASSERT_EQ(view->grid.size(), static_cast<std::size_t>(width * 8));
        for (std::int32_t y = 0; y < 8; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                const bool checker = (x + y) % 2 == 1;
                const bool column = x % 2 == 1;
                // Cell (0, 1) shows the difference: with width 7 its index is 7, odd, so it gets
                // the second sprite; with width 8 it is 8, even, so it gets the first.
                const bool second = width == 7 ? checker : column;
                const BoardSlot* cell = view->grid[static_cast<std::size_t>(x + y * width)].get();
                EXPECT_EQ(cell->slot->sprite(), second ? b : a) << x << "," << y;
                EXPECT_EQ(cell->slot->type(), engine::Image::Type::Sliced);
                // The colour is chosen by the same index as the sprite, so the two stay paired.
                EXPECT_EQ(cell->slot->color(), view->slotColor[second ? 1 : 0]);
            }
        }
        engine::Object::Destroy(view->gameObject());
        Frames(1);
    }
}

TEST_F(BoardViewTest, ABoardLargerThanTheCellTableShowsNothingAndIgnoresTheModel) {
    // 9 x 8 is 72 cells, more than the 64 the table holds.
    internal->gridWidth = 9;
    internal->gridHeight = 8;
    MakeView();
    EXPECT_TRUE(log.contains("does not fit the 64-cell table"));
    EXPECT_FALSE(view->HasBoard());
    EXPECT_TRUE(view->grid.empty());
    // The static functions must answer with null and false here, not read from an empty grid.
    EXPECT_EQ(BoardViewController::GetSlot(0, 0), nullptr);
    EXPECT_FALSE(BoardViewController::TrySelectItemChild(0));
    // The model (still 7 x 9) places an item: the view takes no notice.
    Put(1, 0, 3, 3);
    // No view was taken from the pool for the item the model placed.
    EXPECT_EQ(itemPool->Count(), 0u);
    // The events that normally refresh the view are raised by hand. Each must return without
    // touching a cell, and the area must leave no view behind.
    board->onGameStateFullyLoaded.Invoke();
    board->onBlockedAreaStateChanged.Invoke(BoardRect{0, 0, 2, 1}, true);
    EXPECT_TRUE(view->activeAreaBlockerViews.empty());
    canvasController->onToMetaButtonClicked.Invoke();
}

// ---- Selection ----

TEST_F(BoardViewTest, SelectionMovesTheFrameAndRaisesOncePerChange) {
    MakeView();
    Put(1, 0, 2, 3);
    Put(2, 0, 4, 5);
    std::vector<BoardItemView*> raised;
    // The listener refers to the local vector, so it is unsubscribed by its token before the test
    // ends.
    const auto token =
        BoardViewController::SubscribeOnNewItemSelected([&](BoardItemView* v) { raised.push_back(v); });
    BoardItemView* first = ItemOn(2, 3);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(view->TrySelectItem(first));
    EXPECT_TRUE(view->TrySelectItem(first));  // the same item again raises nothing
    EXPECT_EQ(raised, std::vector<BoardItemView*>{first});
    EXPECT_EQ(view->itemSelectionView->alpha(), 1);
    EXPECT_EQ(view->itemSelectionView->transform()->position(), Cell(2, 3)->transform()->position());

    // Deselect forgets the item without a word and leaves the frame; selecting it again raises.
    BoardViewController::Deselect();
    // Deselect changes the stored item only: the frame stays visible and no listener is called.
    EXPECT_EQ(BoardViewController::GetCurrentlySelectedItem(), nullptr);
    EXPECT_EQ(view->itemSelectionView->alpha(), 1);
    EXPECT_EQ(raised.size(), 1u);
    EXPECT_TRUE(view->TrySelectItem(first));
    EXPECT_EQ(raised.size(), 2u);

    // Locked: every selection is refused, none included, and the frame stays.
    BoardViewController::SetSelectionLock(true);
    // The lock also refuses null, so a locked selection cannot be cleared this way either.
    EXPECT_FALSE(view->TrySelectItem(ItemOn(4, 5)));
    EXPECT_FALSE(view->TrySelectItem(nullptr));
    EXPECT_EQ(BoardViewController::GetCurrentlySelectedItem(), first);
    EXPECT_EQ(view->itemSelectionView->alpha(), 1);
    BoardViewController::SetSelectionLock(false);

    // A cell without an item clears the selection and hides the frame.
    EXPECT_TRUE(BoardViewController::TrySelectItemChild(0));
    EXPECT_EQ(BoardViewController::GetCurrentlySelectedItem(), nullptr);
    EXPECT_EQ(view->itemSelectionView->alpha(), 0);
    EXPECT_EQ(raised.back(), nullptr);
    BoardViewController::UnsubscribeOnNewItemSelected(token);
}

// The order inside TrySelectItem matters to callers: the item is stored and announced first, and
// then the blocked cell makes the call return false before the frame moves. A false result
// therefore does not mean that the selection is unchanged.
TEST_F(BoardViewTest, AnItemOnABlockedCellIsRefusedAfterTheSelectionChanged) {
    MakeView();
    Put(1, 0, 2, 3);
    Put(2, 0, 0, 0);
    ASSERT_TRUE(view->TrySelectItem(ItemOn(2, 3)));
    // A copy of the frame's position, to show later that the refused selection left it where it
    // was.
    const engine::Vector3 framed = view->itemSelectionView->transform()->position();
    // Blocked after the items were put down; the area covers (0, 0) and (1, 0).
    board->AddBlockedArea(BoardRect{0, 0, 2, 1});
    int raised = 0;
    view->onNewItemSelected.Add([&](BoardItemView*) { ++raised; });
    EXPECT_FALSE(view->TrySelectItem(ItemOn(0, 0)));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(BoardViewController::GetCurrentlySelectedItem(), ItemOn(0, 0));
    EXPECT_EQ(view->itemSelectionView->transform()->position(), framed);
    EXPECT_EQ(view->itemSelectionView->alpha(), 1);
}

TEST_F(BoardViewTest, LeavingTheBoardClearsTheSelectionAndSaysSoOnceMore) {
    MakeView();
    Put(1, 0, 2, 3);
    std::vector<BoardItemView*> raised;
    view->onNewItemSelected.Add([&](BoardItemView* v) { raised.push_back(v); });
    // Nothing is selected yet, and leaving still raises one null.
    canvasController->onToMetaButtonClicked.Invoke();
    EXPECT_EQ(raised, std::vector<BoardItemView*>{nullptr});
    raised.clear();
    view->TrySelectItem(ItemOn(2, 3));
    // Drops the notice of the selection just made, so that only those from leaving are compared.
    raised.clear();
    canvasController->onToMetaButtonClicked.Invoke();
    // With an item selected there are two: one for the selection being cleared and the closing one
    // that is raised in either case.
    EXPECT_EQ(raised, (std::vector<BoardItemView*>{nullptr, nullptr}));
    EXPECT_EQ(view->itemSelectionView->alpha(), 0);
    // A destroyed view no longer listens.
    engine::Object::Destroy(view->gameObject());
    Frames(1);
    // The view must take its listeners off both the canvas controller and the board model, as
    // these outlive it and would call into a destroyed object.
    EXPECT_TRUE(canvasController->onToMetaButtonClicked.empty());
    EXPECT_TRUE(board->onItemsMerged.empty());
}

TEST_F(BoardViewTest, MaxLevelMeansTheLastLevelOfATreeUnlessItIsASpawner) {
    MakeView();
    struct Case {
        std::int32_t tree, level;
        bool max;
    };
    // Tree 1 ends at level 3, so 1:3 is the maximum, 1:2 is below it and 1:4 lies past the end and
    // counts as no maximum.
    const Case cases[] = {{1, 3, true},  {1, 2, false}, {0, 1, false},
                          {3, 0, false}, {9, 0, false}, {1, 4, false}};
    for (const Case& c : cases)
        EXPECT_EQ(view->CheckIfMaxLevelItem(c.tree, c.level), c.max) << c.tree << ":" << c.level;
}

// ---- Locked areas ----

TEST_F(BoardViewTest, LockedAreasShowTheirLevelAndCoverTheirCells) {
    MakeView();
    int selected = 0, startedHiding = 0, hidden = 0;
    view->onBlockedAreaSelected.Add([&] { ++selected; });
    view->onBlockedAreaViewStartedHiding.Add([&] { ++startedHiding; });
    view->onBlockedAreaViewHidden.Add([&] { ++hidden; });
    // Listed twice: the later entry's level; not listed: the first entry's.
    board->AddBlockedArea(BoardRect{0, 0, 2, 1});
    board->AddBlockedArea(BoardRect{5, 5, 1, 2});
    ASSERT_EQ(view->activeAreaBlockerViews.size(), 2u);
    // The next area is the one shown first, so it stays this one until it is removed.
    tolvanne::BlockedAreaView* first = view->GetNextBlockedAreaView();
    EXPECT_EQ(first->TargetLevel(), 9);
    EXPECT_EQ(view->activeAreaBlockerViews[1].second->TargetLevel(), 4);
    // One tile per covered cell: 2 x 1 and 1 x 2 make four.
    EXPECT_EQ(view->activeAreaBlockers.size(), 4u);
    const float half = view->halfItemDimension;
    // The area's position is its top left corner, half a cell to the left of and above the centre
    // of its first cell.
    const engine::Vector3 corner = Cell(0, 0)->transform()->position();
    EXPECT_NEAR(first->transform()->position().x, corner.x - half, 1e-3);
    EXPECT_NEAR(first->transform()->position().y, corner.y + half, 1e-3);
    EXPECT_NEAR(engine::RectTransform::From(first->transform())->sizeDelta().x, 2 * view->gridItemDimension,
                1e-3);
    // Tiles are stored by cell. They are children of the area's view, so the world position is
    // what must match the cell.
    engine::RectTransform* tile = view->activeAreaBlockers.at(Vector2i{1, 0});
    EXPECT_EQ(tile->parent(), first->transform());
    EXPECT_EQ(tile->position(), Cell(1, 0)->transform()->position());
    // Each tile covers its own cell and nothing past it: none spills over a neighbour or the edge.
    for (const auto& [cell, cover] : view->activeAreaBlockers) {
        SCOPED_TRACE(std::to_string(cell.x) + "," + std::to_string(cell.y));
        const auto own = engine::RectTransform::From(Cell(cell.x, cell.y)->transform())->GetWorldCorners();
        const auto got = cover->GetWorldCorners();
        // Corners 0 and 2 are the bottom left and the top right, which fix a rectangle that is not
        // rotated.
        for (int k : {0, 2}) {
            EXPECT_NEAR(got[k].x, own[k].x, 1e-2);
            EXPECT_NEAR(got[k].y, own[k].y, 1e-2);
        }
    }
    // The tutorial's target went to the first area only.
    EXPECT_EQ(tutorial->tutorialBlockedAreaTarget->position(), first->transform()->position());

    view->SetNextBlockedAreaUnlockedState();
    // The new look changes nothing in the model; the tap after it is what raises the selected
    // event.
    EXPECT_TRUE(first->IsUnlockedLook());
    engine::PointerEventData tap;
    first->OnPointerClick(tap);
    EXPECT_EQ(selected, 1);

    // Removal comes in two steps: hiding starts within this call, and the hidden event follows on
    // a later frame. Code that needs the area gone has to wait for the second.
    board->RemoveBlockedArea(BoardRect{0, 0, 2, 1});
    EXPECT_EQ(startedHiding, 1);
    EXPECT_EQ(hidden, 0);
    Frames(2);
    EXPECT_EQ(hidden, 1);
    ASSERT_EQ(view->activeAreaBlockerViews.size(), 1u);
    // The second area has moved up and is now the next one.
    EXPECT_EQ(view->GetNextBlockedAreaView()->TargetLevel(), 4);
    EXPECT_EQ(view->activeAreaBlockers.size(), 2u);
    // The view and its tile are switched off, not destroyed, which is why the pointers taken
    // earlier can still be read.
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_FALSE(tile->gameObject()->activeSelf());
    EXPECT_FALSE(log.contains("area blocker"));
}

TEST_F(BoardViewTest, OverlappingAreasWarnAboutTheSharedTiles) {
    MakeView();
    // Raised by hand, so the view gets the two overlapping areas whatever the model would make of
    // them.
    board->onBlockedAreaStateChanged.Invoke(BoardRect{0, 0, 2, 1}, true);
    board->onBlockedAreaStateChanged.Invoke(BoardRect{1, 0, 2, 1}, true);
    EXPECT_TRUE(log.contains("Duplicate area blockers on board!"));
    // The areas cover (0, 0), (1, 0) and then (1, 0), (2, 0). The shared cell has a single entry,
    // so four tiles give three keys.
    EXPECT_EQ(view->activeAreaBlockers.size(), 3u);
    board->onBlockedAreaStateChanged.Invoke(BoardRect{0, 0, 2, 1}, false);
    // The first removal already took the entry for (1, 0), so this one finds it missing and logs
    // that. The table must still end up empty.
    board->onBlockedAreaStateChanged.Invoke(BoardRect{1, 0, 2, 1}, false);
    Frames(2);
    EXPECT_TRUE(log.contains("Requested area blocker not found!"));
    EXPECT_TRUE(view->activeAreaBlockers.empty());
    EXPECT_TRUE(view->activeAreaBlockerViews.empty());
    EXPECT_EQ(view->GetNextBlockedAreaView(), nullptr);
    view->SetNextBlockedAreaUnlockedState();  // nothing shown: nothing happens
}

// The lock and the level's text sit inside the area, apart, large enough to read in every shape
// the content uses and in a single cell; the text follows a change of language.
TEST_F(BoardViewTest, ALockedAreaShowsALockAndItsLevelInsideItsCells) {
    // The image and text are linked to the area inside the batch, so they are in place when it
    // ends.
    e.BeginLifecycleBatch();
    auto* root = engine::GameObject::Create("Area", canvasRect);
    root->AddComponent<engine::RectTransform>();
    auto* area = root->AddComponent<tolvanne::BlockedAreaView>();
    area->lockImage = engine::GameObject::Create("Lock", root->transform())->AddComponent<engine::Image>();
    area->levelText = engine::GameObject::Create("Level", root->transform())->AddComponent<engine::Text>();
    area->levelText->setFont(engine::Font::Default());
    area->levelText->setHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
    area->levelText->setResizeTextForBestFit(true);
    area->levelText->setResizeTextMinSize(18);
    area->levelText->setResizeTextMaxSize(56);
    e.EndLifecycleBatch();
    // Gives left, bottom, right and top, in that order; the two checks below rely on it.
    const auto rectOf = [](engine::Component* c) {
        const auto corners = engine::RectTransform::From(c->transform())->GetWorldCorners();
        return std::array<float, 4>{corners[0].x, corners[0].y, corners[2].x, corners[2].y};
    };
    // Allows 0.01 of rounding on each side, and also demands a width and height above zero, so a
    // collapsed rectangle does not pass.
    const auto inside = [](const std::array<float, 4>& in, const std::array<float, 4>& out) {
        return in[0] >= out[0] - 1e-2f && in[1] >= out[1] - 1e-2f && in[2] <= out[2] + 1e-2f &&
               in[3] <= out[3] + 1e-2f && in[2] > in[0] && in[3] > in[1];
    };
    // Two rectangles are apart when one ends before the other begins along at least one axis.
    const auto apart = [](const std::array<float, 4>& a, const std::array<float, 4>& b) {
        return a[2] <= b[0] + 1e-2f || b[2] <= a[0] + 1e-2f || a[3] <= b[1] + 1e-2f || b[3] <= a[1] + 1e-2f;
    };
    struct Case {
        float width, height;  // in cells of 123 units
    };
    const Case cases[] = {{5, 1}, {3, 2}, {4, 2}, {1, 1}, {2, 1}, {1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The rectangle is in cells, while the size passed with it is in units. 5 x 1 gives 615 x
        // 123, running from 100 to 715 across and from 1277 to 1400 upwards.
        area->Initialize(8, engine::RectF{0, 0, c.width, c.height}, {100, 1400, 0}, c.width * 123,
                         c.height * 123, {});
        const auto whole = rectOf(area);
        EXPECT_NEAR(whole[0], 100, 1e-2);
        EXPECT_NEAR(whole[3], 1400, 1e-2);
        const auto lock = rectOf(area->lockImage.get());
        const auto text = rectOf(area->levelText.get());
        EXPECT_TRUE(area->lockImage->gameObject()->activeSelf());
        EXPECT_TRUE(inside(lock, whole));
        EXPECT_TRUE(inside(text, whole));
        EXPECT_TRUE(apart(lock, text));
        EXPECT_GE(lock[2] - lock[0], 40);
        EXPECT_EQ(area->levelText->text(), "Level 8");
        // Best fit may go down to 18, so a minimum of 20 shows that the text was not squeezed to
        // its limit.
        EXPECT_GE(area->levelText->drawnFontSize(), 20);
        // The text may overflow sideways, so its rectangle alone proves nothing; the drawn width
        // is measured as well.
        EXPECT_LE(
            engine::Text::MeasureWidth("Level 8", *engine::Font::Default(), area->levelText->drawnFontSize()),
            text[2] - text[0] + 1e-2f);
    }

    // The text changes without another call to Initialize, so the area itself follows the
    // language.
    ASSERT_TRUE(tolvanne::LocalizationController::TrySetLanguage("Japanese"));
    EXPECT_EQ(area->levelText->text(), "レベル 8");
    // From here the area shows the prompt to open it, in whichever language is current, and no
    // longer its level.
    area->SetUnlockedState();
    EXPECT_FALSE(area->lockImage->gameObject()->activeSelf());
    EXPECT_EQ(area->levelText->text(), "タップして開放");
    ASSERT_TRUE(tolvanne::LocalizationController::TrySetLanguage("English"));
    EXPECT_EQ(area->levelText->text(), "Tap to open");
    // The area still has the last shape of the loop, 1 x 3, and the longer prompt has to fit there
    // too.
    EXPECT_TRUE(inside(rectOf(area->levelText.get()), rectOf(area)));
    // Shown again for another area: the lock and the level come back.
    area->Initialize(3, engine::RectF{0, 0, 1, 1}, {100, 1400, 0}, 123, 123, {});
    EXPECT_TRUE(area->lockImage->gameObject()->activeSelf());
    EXPECT_EQ(area->levelText->text(), "Level 3");
}

// Areas from a script or a stored record may hold any numbers: only their cells on the board
// show, the view covers just those, and nothing walks the cells off it (2^62 of them here).
TEST_F(BoardViewTest, AreasReachingPastTheBoardShowOnlyTheirCellsOnIt) {
    // With these limits, a start plus a size can go beyond 32 bits, as 5 + kMax does, so the
    // clipping has to hold for such ends too.
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    MakeView();
    struct Case {
        BoardRect area;
        std::size_t tiles;
        Vector2i corner;      // its first cell on the board
        float width, height;  // in cells
    };
    // The area from (-3, -1), 5 wide and 3 high, ends before (2, 2), so the columns and rows 0 and
    // 1 remain: four tiles. The one from kMin with width kMax ends at -1 and reaches no column. A
    // negative width covers nothing.
    const Case cases[] = {
        {{5, 7, kMax, kMax}, 4, {5, 7}, 2, 2},   {{-3, -1, 5, 3}, 4, {0, 0}, 2, 2},
        {{kMin, 2, kMax, 1}, 0, {}, 0, 0},  // ends left of the board
        {{kMax, kMax, kMax, kMax}, 0, {}, 0, 0}, {{kMin, kMin, kMax, kMax}, 0, {}, 0, 0},
        {{0, 0, -5, kMax}, 0, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area.ToString());
        // Cleared for each case, so that the last check speaks for this area alone.
        log.clear();
        board->onBlockedAreaStateChanged.Invoke(c.area, true);
        // An area with no cell on the board still gets a view, of size zero, so that its removal
        // finds something to take away.
        ASSERT_EQ(view->activeAreaBlockerViews.size(), 1u);
        EXPECT_EQ(view->activeAreaBlockers.size(), c.tiles);
        auto* shown = engine::RectTransform::From(view->activeAreaBlockerViews[0].second->transform());
        EXPECT_NEAR(shown->sizeDelta().x, c.width * view->gridItemDimension, 1e-3);
        EXPECT_NEAR(shown->sizeDelta().y, c.height * view->gridItemDimension, 1e-3);
        // Without tiles there is no first cell to compare the position with.
        if (c.tiles > 0) {
            const engine::Vector3 corner = Cell(c.corner.x, c.corner.y)->transform()->position();
            EXPECT_NEAR(shown->position().x, corner.x - view->halfItemDimension, 1e-3);
            EXPECT_NEAR(shown->position().y, corner.y + view->halfItemDimension, 1e-3);
        }
        // Removal gets the same unclipped rectangle and must find exactly the tiles that were
        // added; a mismatch would be logged as a missing area blocker.
        board->onBlockedAreaStateChanged.Invoke(c.area, false);
        Frames(2);
        EXPECT_TRUE(view->activeAreaBlockers.empty());
        EXPECT_TRUE(view->activeAreaBlockerViews.empty());
        EXPECT_FALSE(log.contains("area blocker"));
    }
}

// ---- Marks ----

TEST_F(BoardViewTest, RemovingOrderItemsGoesThroughTheModel) {
    MakeView();
    Put(1, 0, 0, 0);
    Put(1, 1, 1, 0);
    // The numbers are cell indexes, here (0, 0) and (1, 0). The model's cells are emptied along
    // with the views, so the two stay in step.
    view->RemoveTaskItemsFromBoard({0, 1});
    EXPECT_TRUE(At(0, 0).IsEmpty());
    EXPECT_TRUE(At(1, 0).IsEmpty());
    EXPECT_EQ(ItemOn(0, 0), nullptr);
    EXPECT_EQ(ItemOn(1, 0), nullptr);
}

// ---- Tutorial hooks ----

TEST_F(BoardViewTest, TutorialProceduresDriveTheSelectionAndTheLocks) {
    MakeView();
    // Cell 32 is column 4 of row 4, the cell that SelectFirstSpawner selects.
    Put(0, 0, 32 % 7, 32 / 7);
    tolvanne::ITutorialClient::Procedures procedures;
    // Fills the table by name, so the names used below must match the registered ones; at throws
    // on an unknown one.
    tutorial->GetTutorialProcedures(procedures);
    procedures.at("SelectFirstSpawner")();
    EXPECT_EQ(BoardViewController::GetCurrentlySelectedItem(), ItemOn(32 % 7, 32 / 7));
    procedures.at("SelectionLock")();
    EXPECT_TRUE(view->selectionBlocked);
    procedures.at("SelectionUnlock")();
    EXPECT_FALSE(view->selectionBlocked);
    procedures.at("DraggingLock")();
    EXPECT_TRUE(view->draggingBlocked);
    procedures.at("DraggingUnlock")();
    EXPECT_FALSE(view->draggingBlocked);
    procedures.at("Deselect")();
    EXPECT_EQ(BoardViewController::GetCurrentlySelectedItem(), nullptr);
    // Like the static Deselect, the procedure leaves the frame showing, whereas selecting an empty
    // cell hides it.
    EXPECT_EQ(view->itemSelectionView->alpha(), 1);
    // Cell 32 empty: the selection clears and the frame hides.
    board->RemoveItemFromBoard(32, tolvanne::ItemRemovalSource::Debug);
    procedures.at("SelectFirstSpawner")();
    EXPECT_EQ(view->itemSelectionView->alpha(), 0);
    int marked = 0;
    // The same shared pointer is used to register and to deregister, and it keeps the function
    // alive in between.
    auto listener = std::make_shared<const std::function<void()>>([&] { ++marked; });
    tolvanne::ITutorialTrigger::Procedures on, off;
    tutorial->GetEventRegistrationProcedures(on);
    tutorial->GetEventDeregistrationProcedures(off);
    procedures.at("MarkL12SecondTaskShowCaseCompleted")();  // no listener yet
    on.at("OnL12SecondTaskShowCaseCompleted")(listener);
    procedures.at("MarkL12SecondTaskShowCaseCompleted")();
    off.at("OnL12SecondTaskShowCaseCompleted")(listener);
    procedures.at("MarkL12SecondTaskShowCaseCompleted")();
    // Three calls, one count: the first came before the listener was registered and the last after
    // it was removed.
    EXPECT_EQ(marked, 1);
}

TEST_F(BoardViewTest, TutorialSelectionTriggers) {
    MakeView();
    design->itemTrees.push_back(Tree(4, {Item(4, 0)}));
    // The chest trigger looks for tree 13, so the design is extended up to that number before the
    // item is put down.
    for (std::int32_t t = 5; t <= 13; ++t) design->itemTrees.push_back(Tree(t, {Item(t, 0)}));
    Put(13, 0, 0, 0);
    Put(0, 0, 1, 0);
    Put(1, 0, 2, 0);
    tolvanne::ITutorialTrigger::Procedures on, off;
    tutorial->GetEventRegistrationProcedures(on);
    tutorial->GetEventDeregistrationProcedures(off);
    int chest = 0, spawner = 0;
    auto chestListener = std::make_shared<const std::function<void()>>([&] { ++chest; });
    auto spawnerListener = std::make_shared<const std::function<void()>>([&] { ++spawner; });

    // The timed chest trigger ignores the current selection and fires on later ones of tree 13.
    view->TrySelectItem(ItemOn(0, 0));
    on.at("OnFirstTimedChest")(chestListener);
    EXPECT_EQ(chest, 0);
    view->TrySelectItem(ItemOn(2, 0));
    view->TrySelectItem(ItemOn(0, 0));
    view->TrySelectItem(nullptr);
    // Of the three selections, only the one of tree 13 counts; tree 1 and null do not.
    EXPECT_EQ(chest, 1);
    // The listener passed is null and the trigger still stops, so the chest trigger is removed
    // whichever listener is given.
    off.at("OnFirstTimedChest")(nullptr);
    view->TrySelectItem(ItemOn(0, 0));
    EXPECT_EQ(chest, 1);

    // Without a recharging tree-0 spawner selected it fires on every later tree-0 selection.
    on.at("OnFirstSpawnerRecharge")(spawnerListener);
    EXPECT_EQ(spawner, 0);
    view->TrySelectItem(ItemOn(1, 0));
    view->TrySelectItem(ItemOn(2, 0));
    view->TrySelectItem(ItemOn(1, 0));
    // Tree 0, tree 1, tree 0: two of the three selections count, although the spawner is not
    // recharging.
    EXPECT_EQ(spawner, 2);
    off.at("OnFirstSpawnerRecharge")(spawnerListener);
    // Selected and recharging: fires at once, subscribes nothing.
    At(1, 0).Entity.IsRecharging = true;
    board->onSlotDataUpdated.Invoke(At(1, 0));
    on.at("OnFirstSpawnerRecharge")(spawnerListener);
    EXPECT_EQ(spawner, 3);
    view->TrySelectItem(ItemOn(2, 0));
    view->TrySelectItem(ItemOn(1, 0));
    // Still 3 after the spawner is selected again, which shows that the immediate call left no
    // subscription behind.
    EXPECT_EQ(spawner, 3);
}

TEST_F(BoardViewTest, StarTargetFollowsListedTreesAndRechargingSpawners) {
    MakeView();
    const engine::Vector3 start = tutorial->tutorialStarTarget->position();
    tutorial->SetStarTarget(1, Cell(3, 3));  // empty list: no move
    EXPECT_EQ(tutorial->tutorialStarTarget->position(), start);
    tutorial->starTargetTreeIds = {2};
    // The list holds tree 2 alone, so tree 1 leaves the target where it was.
    tutorial->SetStarTarget(1, Cell(3, 3));
    EXPECT_EQ(tutorial->tutorialStarTarget->position(), start);
    tutorial->SetStarTarget(2, Cell(3, 3));
    EXPECT_EQ(tutorial->tutorialStarTarget->position(), Cell(3, 3)->transform()->position());
    // The overload that takes a position moves the target without looking at a tree.
    tutorial->SetStarTarget(engine::Vector3{5, 6, 0});
    EXPECT_EQ(tutorial->tutorialStarTarget->position(), (engine::Vector3{5, 6, 0}));
    tutorial->HideTutorialPointer();
    EXPECT_EQ(pointer->hideRequests, 1);
}

TEST_F(BoardViewTest, ProxyForwardsToTheCurrentView) {
    MakeView();
    Put(1, 0, 2, 2);
    // The proxy is given no view; it finds the current one by itself, which is why it can outlive
    // it.
    auto* proxy = engine::GameObject::Create("Proxy")->AddComponent<tolvanne::BoardViewControllerProxy>();
    EXPECT_EQ(proxy->GetSlot(2, 2), Cell(2, 2));
    // Columns run from 0 to 6, so 7 must give null and not wrap round to the start of the next
    // row.
    EXPECT_EQ(proxy->GetSlot(7, 0), nullptr);
    // Cell (2, 2) has index 16.
    EXPECT_TRUE(proxy->TrySelectItemChild(2 + 2 * 7));
    EXPECT_EQ(proxy->GetCurrentlySelectedItem(), ItemOn(2, 2));
    proxy->SetDraggingLock(true);
    EXPECT_TRUE(view->draggingBlocked);
    engine::Object::Destroy(view->gameObject());
    Frames(1);
    // With the view gone, the proxy answers null and false and does not follow a stale pointer.
    EXPECT_EQ(proxy->GetSlot(2, 2), nullptr);
    EXPECT_FALSE(proxy->TrySelectItemChild(0));
}

}  // namespace
}  // namespace boardtest
