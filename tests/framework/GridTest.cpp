/*
 * Checks the integer grid vector, the breadth-first cell search and a few numeric helpers. The
 * search tests wrap their condition in a Probe, which records each cell as it is tested, so they
 * can check the order and the number of tests as well as the answer. A plain reference search in
 * this file supplies the expected order for whole boards. When a search fails, its output argument
 * must keep the value it had, which is why many tests preset it to a recognisable cell.
 */
#include <gtest/gtest.h>

#include <unordered_set>
#include <vector>

#include "engine/diag/Debug.h"
#include "engine/math/Vector2.h"
#include "framework/utilities/Math.h"
#include "framework/utilities/extensions/VectorExtensions.h"
#include "framework/utilities/grid/GridBFS.h"
#include "framework/utilities/grid/Vector2i.h"

using namespace tolvanne;
using engine::Vector2;

TEST(Vector2i, HashMatchesTheStableFormula) {
    struct Case {
        Vector2i v;
        std::int32_t hash;
    };
    // x * -1521134295 + y - 396713636, wrapping in 32 bits.
    const Case cases[] = {
        {{0, 0}, -396713636},
        {{1, 0}, -1917847931},
        {{0, 1}, -396713635},
        {{3, 5}, static_cast<std::int32_t>(static_cast<std::uint32_t>(3u * 2773833001u + 5u - 396713636u))},
        {{-1, -1}, 1124420658},
        {{2147483647, 2147483647},
         static_cast<std::int32_t>(2147483647u * 2773833001u + 2147483647u - 396713636u)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.v.GetHashCode(), c.hash) << c.v.ToString();
    // The hash passes through an unsigned 32-bit value, so a negative code is not sign-extended in
    // a wider size_t: -665149220 for (3, 5) becomes 3629818076.
    EXPECT_EQ(std::hash<Vector2i>{}(Vector2i(3, 5)),
              static_cast<std::uint32_t>(Vector2i(3, 5).GetHashCode()));
    std::unordered_set<Vector2i> set{{1, 2}, {1, 2}, {2, 1}};
    EXPECT_EQ(set.size(), 2u);
}

TEST(Vector2i, TextEqualityAndWrappingArithmetic) {
    EXPECT_EQ(Vector2i(3, 5).ToString(), "(3, 5)");
    EXPECT_EQ(Vector2i(-2, 0).ToString(), "(-2, 0)");
    EXPECT_EQ(Vector2i(0, 0), Vector2i::zero);
    EXPECT_TRUE(Vector2i(1, 2).Equals(Vector2i(1, 2)));
    EXPECT_FALSE(Vector2i(1, 2).Equals(Vector2i(2, 1)));
    // Equals also accepts other types, and a value that is not a Vector2i is unequal even when its
    // coordinates match.
    EXPECT_FALSE(Vector2i(0, 0).Equals(Vector2(0, 0)));
    EXPECT_FALSE(Vector2i(0, 0).Equals(nullptr));
    EXPECT_TRUE(Vector2i(1, 2) != Vector2i(1, 3));
    EXPECT_EQ(Vector2i(1, 2).u(), 1);
    EXPECT_EQ(Vector2i(1, 2).v(), 2);
    EXPECT_EQ(Vector2i(1, 2) + Vector2i(3, 4), Vector2i(4, 6));
    EXPECT_EQ(Vector2i(1, 2) - Vector2i(3, 4), Vector2i(-2, -2));
    EXPECT_EQ(Vector2i(1, -2) * 3, Vector2i(3, -6));
    // Overflow wraps around in both directions: the largest value plus 1 becomes the smallest, and
    // the smallest minus 1 the largest. In the next line, doubling 2147483647 gives -2.
    EXPECT_EQ(Vector2i(INT32_MAX, INT32_MIN) + Vector2i(1, -1), Vector2i(INT32_MIN, INT32_MAX));
    EXPECT_EQ(Vector2i(INT32_MAX, 0) * 2, Vector2i(-2, 0));
}

namespace {
// Records every tested cell, in order.
struct Probe {
    std::vector<Vector2i> tested;
    std::function<bool(int, int)> accept;
    // The returned callable holds a pointer to this Probe, so the Probe must stay in place and
    // outlive the search that uses it.
    GridBFS::Predicate predicate() {
        return [this](int x, int y) {
            tested.emplace_back(x, y);
            return accept(x, y);
        };
    }
};
// Number of steps between two cells when a diagonal step costs the same as a straight one: from
// (0, 0) to (2, 1) it is 2.
int KingDistance(Vector2i a, Vector2i b) {
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}
}  // namespace

TEST(GridBFS, SourceThatQualifiesIsReturnedAlone) {
    Probe p{{}, [](int, int) { return true; }};
    Vector2i result(9, 9);
    EXPECT_TRUE(GridBFS::BFS(2, 3, 8, 8, p.predicate(), result));
    EXPECT_EQ(result, Vector2i(2, 3));
    // The start cell is tested before any neighbour, and a hit ends the search after that one
    // call.
    EXPECT_EQ(p.tested.size(), 1u);
}

TEST(GridBFS, NeighbourOrderFromCornerAndCentre) {
    Probe corner{{}, [](int, int) { return false; }};
    Vector2i result(7, 7);
    EXPECT_FALSE(GridBFS::BFS(0, 0, 8, 8, corner.predicate(), result));
    ASSERT_GE(corner.tested.size(), 4u);
    // Entry 0 is the start cell itself. In the corner five of the eight neighbours fall off the
    // board, and the remaining three keep their relative order.
    EXPECT_EQ(corner.tested[1], Vector2i(1, 0));
    EXPECT_EQ(corner.tested[2], Vector2i(1, 1));
    EXPECT_EQ(corner.tested[3], Vector2i(0, 1));
    EXPECT_EQ(result, Vector2i(7, 7));

    // All eight neighbours qualify: the one straight above (y - 1) comes first.
    Probe centre{{}, [](int x, int y) { return !(x == 3 && y == 3); }};
    EXPECT_TRUE(GridBFS::BFS(3, 3, 8, 8, centre.predicate(), result));
    EXPECT_EQ(result, Vector2i(3, 2));

    // The fixed order around a centre cell, read from the first ring of tests.
    Probe ring{{}, [](int, int) { return false; }};
    GridBFS::BFS(3, 3, 8, 8, ring.predicate(), result);
    // Begins straight above and goes round clockwise, with y growing downwards. Changing this
    // order changes which of several equally near cells a search returns.
    const std::vector<Vector2i> expected{{3, 2}, {4, 2}, {4, 3}, {4, 4}, {3, 4}, {2, 4}, {2, 3}, {2, 2}};
    EXPECT_EQ(std::vector<Vector2i>(ring.tested.begin() + 1, ring.tested.begin() + 9), expected);
}

// The search as first written: cells marked when taken from the queue, so copies of a cell
// are tested and expanded again. Only the order of first tests matters for the result.
static std::vector<Vector2i> ReferenceFirstTests(int sx, int sy, int w, int h) {
    std::vector<bool> visited(static_cast<size_t>(w * h), false);
    std::vector<Vector2i> queue, firsts;
    std::unordered_set<Vector2i> seen{{sx, sy}};
    firsts.push_back({sx, sy});
    visited[static_cast<size_t>(sx + sy * w)] = true;
    const int off[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    size_t head = 0;
    int cx = sx, cy = sy;
    for (;;) {
        for (auto& o : off) {
            const int x = cx + o[0], y = cy + o[1];
            // Marking happens only when a cell leaves the queue, so a cell that several neighbours
            // reach before then is queued several times.
            if (x >= 0 && x < w && y >= 0 && y < h && !visited[static_cast<size_t>(x + y * w)])
                queue.push_back({x, y});
        }
        // Checked after the current cell's neighbours were queued, so an empty remainder means
        // that no cell is left to expand.
        if (head == queue.size()) return firsts;
        const Vector2i c = queue[head++];
        visited[static_cast<size_t>(c.x + c.y * w)] = true;
        // The set lets only the first copy of a cell into the result; later copies are still
        // expanded below.
        if (seen.insert(c).second) firsts.push_back(c);
        cx = c.x;
        cy = c.y;
    }
}

TEST(GridBFS, TestsEveryCellOnceInTheSameOrderAsTheQueueOfCopies) {
    // Runs from every start cell of a full 64-cell board, an odd-sized one and a small one. The
    // condition always fails, which forces the search over the entire board. The reference list
    // has no repeats, so equality also proves that each cell is tested once.
    for (auto [w, h] : {std::pair{8, 8}, std::pair{7, 9}, std::pair{5, 3}}) {
        for (int sy = 0; sy < h; ++sy)
            for (int sx = 0; sx < w; ++sx) {
                Probe p{{}, [](int, int) { return false; }};
                Vector2i result;
                ASSERT_FALSE(GridBFS::BFS(sx, sy, w, h, p.predicate(), result));
                ASSERT_EQ(p.tested, ReferenceFirstTests(sx, sy, w, h))
                    << w << "x" << h << " from " << sx << "," << sy;
            }
    }
    // Breadth-first in king's-move distance.
    Probe p{{}, [](int, int) { return false; }};
    Vector2i result;
    GridBFS::BFS(2, 5, 8, 8, p.predicate(), result);
    // Distances from the start may stay equal or grow along the recorded order, but never shrink.
    for (size_t i = 1; i < p.tested.size(); ++i)
        EXPECT_LE(KingDistance(p.tested[i - 1], {2, 5}), KingDistance(p.tested[i], {2, 5})) << i;

    // A distance-2 cell never beats a distance-1 one, even one tested late in the ring.
    Probe q{{}, [](int x, int y) { return (x == 2 && y == 2) || (x == 5 && y == 5) || (x == 3 && y == 5); }};
    EXPECT_TRUE(GridBFS::BFS(3, 4, 8, 8, q.predicate(), result));
    EXPECT_EQ(result, Vector2i(3, 5));
}

TEST(GridBFS, LongThinBoardsStaySmall) {
    // Copies of cells used to multiply here (millions of tests on 16 x 4, no memory left on 32 x 2).
    for (auto [w, h] : {std::pair{16, 4}, std::pair{32, 2}, std::pair{64, 1}, std::pair{2, 32}}) {
        Probe p{{}, [](int, int) { return false; }};
        Vector2i result;
        EXPECT_FALSE(GridBFS::BFS(0, 0, w, h, p.predicate(), result));
        EXPECT_EQ(p.tested.size(), 64u) << w << "x" << h;
        // The copies w = w and h = h are needed because C++17 does not let a lambda capture
        // structured bindings directly.
        Probe far{{}, [w = w, h = h](int x, int y) { return x == w - 1 && y == h - 1; }};
        EXPECT_TRUE(GridBFS::BFS(0, 0, w, h, far.predicate(), result));
        EXPECT_EQ(result, Vector2i(w - 1, h - 1));
    }
}

TEST(GridBFS, SingleCellGridThatFails) {
    Probe one{{}, [](int, int) { return false; }};
    Vector2i result(4, 4);
    EXPECT_FALSE(GridBFS::BFS(0, 0, 1, 1, one.predicate(), result));
    EXPECT_EQ(result, Vector2i(4, 4));
    EXPECT_EQ(one.tested.size(), 1u);
}

TEST(GridBFS, GridBeyondSixtyFourCellsIsRefused) {
    engine::LogCapture log;
    // The condition holds in the ninth column, so an accepted 9 x 8 grid would contain a match;
    // the false below comes from refusing its 72 cells.
    Probe p{{}, [](int x, int) { return x == 8; }};
    Vector2i result(1, 1);
    EXPECT_FALSE(GridBFS::BFS(0, 0, 9, 8, p.predicate(), result));
    EXPECT_EQ(result, Vector2i(1, 1));
    EXPECT_EQ(log.count(engine::LogType::Error), 1u);
    // A start row of 9 lies outside a grid of 8 rows and also gives false.
    EXPECT_FALSE(GridBFS::BFS(0, 9, 8, 8, p.predicate(), result));
}

TEST(MathAndVectors, LerpIsUnclampedAndRandomRangeIsHalfOpen) {
    EXPECT_FLOAT_EQ(Math::Lerp(2.f, 4.f, 0.5f), 3.f);
    // A factor of 2 runs past the end value: 2 + (4 - 2) * 2 = 6. The vector and colour forms
    // extrapolate in the same way.
    EXPECT_FLOAT_EQ(Math::Lerp(2.f, 4.f, 2.f), 6.f);
    EXPECT_FLOAT_EQ(Math::Lerp(2.f, 4.f, -1.f), 0.f);
    const auto v = Math::Lerp(engine::Vector3(0, 0, 0), engine::Vector3(2, 4, 6), 1.5f);
    EXPECT_EQ(v, engine::Vector3(3, 6, 9));
    const auto c = Math::Lerp(engine::Color(0, 0, 0, 0), engine::Color(1, 1, 1, 1), 2.f);
    EXPECT_EQ(c, engine::Color(2, 2, 2, 2));
    bool sawMin = false, sawTop = false;
    // The possible results are -2 to 2, as the upper bound 3 is excluded. Enough numbers are drawn
    // that missing either end by chance is practically impossible.
    for (int i = 0; i < 2000; ++i) {
        const int r = Math::RandomRange(-2, 3);
        ASSERT_GE(r, -2);
        ASSERT_LT(r, 3);
        sawMin |= r == -2;
        sawTop |= r == 2;
    }
    EXPECT_TRUE(sawMin && sawTop);
    // Equal bounds leave no value to draw from, and the lower bound comes back.
    EXPECT_EQ(Math::RandomRange(5, 5), 5);
}

TEST(MathAndVectors, PointInRectangleIncludesEdges) {
    struct Case {
        Vector2 p;
        bool inside;
    };
    // Centre (1, 2), half sizes 2 and 1: x in [-1, 3], y in [1, 3].
    const Case cases[] = {
        {{1, 2}, true},       {{-1, 1}, true},     {{3, 3}, true},      {{3, 2}, true},
        {{-1.01f, 2}, false}, {{3.01f, 2}, false}, {{1, 0.99f}, false}, {{1, 3.01f}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VectorExtensions::IsPointInRectangle(c.p, 1, 2, 2, 1), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_TRUE(VectorExtensions::IsPointInRectangle({1000, 2}, 1, 2, 0, 1));  // zero width: any x
    // A NaN coordinate must count as outside.
    EXPECT_FALSE(VectorExtensions::IsPointInRectangle({std::nanf(""), 2}, 1, 2, 2, 1));

    // Only x and y are written: the z of 7 stays, although the difference in z would be 0.
    engine::Vector3 r(9, 9, 7);
    VectorExtensions::Subtract(engine::Vector3(5, 4, 1), engine::Vector3(1, 1, 1), r);
    EXPECT_EQ(r, engine::Vector3(4, 3, 7));
}
