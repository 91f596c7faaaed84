/*
 * Checks UI layout by building small rectangle trees in code and comparing the resulting sizes and
 * positions with numbers worked out by hand. Each test makes its own UiWorld, adds rectangles with
 * MakeRect and attaches layout components to them. Children of layout groups are checked after
 * ui.Frame() or a forced rebuild, because a changed setting only marks the tree until the layout
 * phase. Anchors, edge insets and the aspect fitter are read straight after their setters.
 * Anchored positions inside groups count from the parent's top-left corner, with y growing
 * negative downwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/UiTestSupport.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;
using uitest::MakeRect;
using uitest::UiWorld;

namespace {

// Compares x and y only, so a world-space corner can be checked against a 2D point whatever its
// depth.
void ExpectNear(Vector3 a, Vector2 b, float eps = 0.01f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

// The screen size is in pixels, and expectedScale is the number of those pixels covered by one
// canvas unit.
struct ScreenCase {
    int w, h;
    float expectedScale;
};

class ScalerAnchors : public ::testing::TestWithParam<ScreenCase> {};

// Sizes and offsets are set in canvas units but corners are read in pixels, so each expected
// offset from a screen edge is multiplied by s.
TEST_P(ScalerAnchors, AnchorsAndPivotsFollowTheScaledScreen) {
    const ScreenCase sc = GetParam();
    UiWorld ui(sc.w, sc.h);
    ui.scaler->setUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    ui.scaler->setReferenceResolution({1080, 1920});
    ui.scaler->setMatchWidthOrHeight(0.5f);
    const float s = sc.expectedScale;
    EXPECT_NEAR(ui.canvas->scaleFactor(), s, 1e-4f);
    auto* canvasRect = static_cast<RectTransform*>(ui.root());
    // The canvas spans the whole screen measured in its own units: 2160 x 3840 at scale 2 is 1080
    // x 1920 units, while 1440 x 2160 at about 1.2247 is roughly 1175.8 x 1763.6.
    EXPECT_NEAR(canvasRect->rect().width, sc.w / s, 0.01f);
    EXPECT_NEAR(canvasRect->rect().height, sc.h / s, 0.01f);

    // Top-right corner element, pivot on its own top-right corner.
    auto* corner = MakeRect("corner", ui.root(), {100, 50});
    corner->setAnchorMin({1, 1});
    corner->setAnchorMax({1, 1});
    corner->setPivot({1, 1});
    corner->setAnchoredPosition({-10, -20});
    // Corner 0 is the bottom left and corner 2 the top right. The pivot sits 10 units left of and
    // 20 below the screen corner, and the 100 x 50 size extends from there, which gives 110 and
    // 70. On the 2160 x 3840 screen that is (1940, 3700) to (2140, 3800).
    const auto c = corner->GetWorldCorners();
    ExpectNear(c[0], {sc.w - 110 * s, sc.h - 70 * s});
    ExpectNear(c[2], {sc.w - 10 * s, sc.h - 20 * s});

    // Stretched over the lower half, inset by 5 units on the left.
    auto* band = MakeRect("band", ui.root());
    band->setAnchorMin({0, 0});
    band->setAnchorMax({1, 0.5f});
    band->setOffsetMin({5, 0});
    band->setOffsetMax({0, 0});
    // The offsets are insets from the anchored edges, so only the left side moves in. At scale 2
    // the band runs from (10, 0) to (2160, 1920).
    const auto b = band->GetWorldCorners();
    ExpectNear(b[0], {5 * s, 0});
    ExpectNear(b[2], {static_cast<float>(sc.w), sc.h / 2.f});

    // A child anchored to its parent's centre moves when the parent resizes.
    auto* child = MakeRect("child", corner, {10, 10});
    // The pivot is on the right edge, so widening from 100 to 200 moves only the left edge. The
    // centre ends up 100 units left of the pivot, and the child must follow without a frame being
    // run.
    corner->setSizeDelta({200, 50});
    EXPECT_NEAR(child->position().x, sc.w - 10 * s - 100 * s, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScalerAnchors,
                         ::testing::Values(ScreenCase{1080, 1920, 1.f}, ScreenCase{2160, 3840, 2.f},
                                           // Log blend of 4/3 and 9/8: the geometric mean.
                                           ScreenCase{1440, 2160, std::sqrt(1.5f)}));

// A new screen size reaches the scaler when a frame runs, so the Frame() call has to come between
// SetSize and the checks.
TEST(UiCanvas, FollowsScreenChangesAtTheNextFrame) {
    UiWorld ui(1080, 1920);
    ui.scaler->setUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    ui.scaler->setReferenceResolution({1080, 1920});
    // A match of 1 takes the height ratio alone: 2340 / 1920 = 1.21875. The canvas therefore stays
    // 1920 units high while its width in units shrinks.
    ui.scaler->setMatchWidthOrHeight(1);
    auto* top = MakeRect("top", ui.root(), {100, 100});
    top->setAnchorMin({0.5f, 1});
    top->setAnchorMax({0.5f, 1});
    Screen::SetSize(1080, 2340);
    ui.Frame();
    EXPECT_NEAR(ui.canvas->scaleFactor(), 2340.f / 1920.f, 1e-4f);
    // The element's centred pivot lies on the top edge, so its position is the new screen height
    // in pixels.
    EXPECT_NEAR(top->position().y, 2340, 0.01f);
    EXPECT_NEAR(static_cast<RectTransform*>(ui.root())->rect().height, 1920, 0.01f);
}

TEST(UiRect, EdgeInsetAndSizeWithCurrentAnchors) {
    UiWorld ui;
    auto* panel = MakeRect("panel", ui.root(), {400, 300});
    auto* r = MakeRect("r", panel);
    // Each call fixes one axis and leaves the other alone, so the two together define the whole
    // rectangle. Top 20 with size 50 covers heights 230 to 280 of 300; right 10 with size 80
    // covers 310 to 390 of 400.
    r->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 20, 50);
    r->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 10, 80);
    const RectF pr = panel->rect();
    const auto c = r->GetWorldCorners();
    // rect() is relative to the pivot, so its x and y give the panel's bottom-left corner in local
    // space. The expected corners are then plain distances from that point.
    const Vector2 origin = panel->LocalToWorld({pr.x, pr.y});
    ExpectNear(c[2], origin + Vector2{400 - 10, 300 - 20});
    ExpectNear(c[0], origin + Vector2{400 - 90, 300 - 70});

    auto* stretch = MakeRect("s", panel);
    stretch->setAnchorMin({0, 0});
    stretch->setAnchorMax({1, 1});
    // With stretched anchors, sizeDelta holds the difference from the parent's size, so a width of
    // 100 in a parent 400 wide is stored as 100 - 400 = -300.
    stretch->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_FLOAT_EQ(stretch->rect().width, 100);
    EXPECT_FLOAT_EQ(stretch->sizeDelta().x, -300);
}

// One grid setup and the place where a single child, picked by its creation index, must land.
struct GridCase {
    TextAnchor alignment;
    GridLayoutGroup::Corner corner;
    GridLayoutGroup::StartAxis axis;
    int child;
    Vector2 expected;  // anchored position (top-left anchors, centred pivot)
};

class GridPositions : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridPositions, NineChildrenInFourColumns) {
    const GridCase gc = GetParam();
    UiWorld ui;
    auto* panel = MakeRect("grid", ui.root(), {460, 400});
    auto* grid = panel->gameObject()->AddComponent<GridLayoutGroup>();
    // Equal padding on all sides leaves 440 x 380 for cells. Four columns need 4 * 100 + 3 * 10 =
    // 430, and nine children make three rows needing 3 * 100 + 2 * 10 = 320.
    grid->setPadding({10, 10, 10, 10});
    grid->setCellSize({100, 100});
    grid->setSpacing({10, 10});
    grid->setConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->setConstraintCount(4);
    grid->setChildAlignment(gc.alignment);
    grid->setStartCorner(gc.corner);
    grid->setStartAxis(gc.axis);
    std::vector<RectTransform*> cells;
    // The 7 x 7 starting size differs from the cell size on purpose of the check below: the grid
    // must overwrite it with 100 x 100.
    for (int i = 0; i < 9; ++i) cells.push_back(MakeRect("c" + std::to_string(i), panel, {7, 7}));
    ui.Frame();
    RectTransform* c = cells[static_cast<size_t>(gc.child)];
    EXPECT_EQ(c->sizeDelta(), (Vector2{100, 100}));
    EXPECT_NEAR(c->anchoredPosition().x, gc.expected.x, 0.01f);
    EXPECT_NEAR(c->anchoredPosition().y, gc.expected.y, 0.01f);
}

using G = GridLayoutGroup;
// A cell's centre is the start offset plus 110 per column or row plus 50. Child 5 filled by rows
// is in column 1, row 1: 10 + 110 + 50 = 170. Starting at the lower right puts child 0 in column
// 3, row 2: x = 10 + 330 + 50 = 390, y = -(10 + 220 + 50) = -280. Filling by columns of three puts
// child 4 in column 1, row 1.
INSTANTIATE_TEST_SUITE_P(
    Layouts, GridPositions,
    ::testing::Values(
        GridCase{TextAnchor::UpperLeft, G::Corner::UpperLeft, G::StartAxis::Horizontal, 0, {60, -60}},
        GridCase{TextAnchor::UpperLeft, G::Corner::UpperLeft, G::StartAxis::Horizontal, 5, {170, -170}},
        GridCase{TextAnchor::UpperLeft, G::Corner::UpperLeft, G::StartAxis::Horizontal, 8, {60, -280}},
        // 430 x 320 of cells in 440 x 380 inside the padding: centred start at (15, 40).
        GridCase{TextAnchor::MiddleCenter, G::Corner::UpperLeft, G::StartAxis::Horizontal, 0, {65, -90}},
        GridCase{TextAnchor::MiddleCenter, G::Corner::UpperLeft, G::StartAxis::Horizontal, 8, {65, -310}},
        GridCase{TextAnchor::UpperLeft, G::Corner::LowerRight, G::StartAxis::Horizontal, 0, {390, -280}},
        GridCase{TextAnchor::UpperLeft, G::Corner::UpperLeft, G::StartAxis::Vertical, 4, {170, -170}}));

// A rect's layout roles, kept while components are added one by one (as a scene is built) and
// when one goes, are those a first look at the same components finds, in component order.
TEST(UiRect, LayoutRolesFollowComponentsAddedOneByOneAndOneGone) {
    UiWorld ui;
    // Owners on two different rectangles are different objects, so they are compared by type name,
    // which also keeps their order in the comparison.
    auto names = [](const std::vector<const Component*>& owners) {
        std::vector<std::string> out;
        for (const Component* c : owners) out.push_back(c->typeName());
        return out;
    };
    // Besides matching the two rectangles, this requires a's snapshot to have as many entries as
    // its object has components, so a record left behind by an add or a removal shows up.
    auto same = [&](const RectTransform* a, const RectTransform* b) {
        EXPECT_EQ(names(a->roles().elementOwners), names(b->roles().elementOwners));
        EXPECT_EQ(names(a->roles().controllerOwners), names(b->roles().controllerOwners));
        EXPECT_EQ(names(a->roles().groupOwners), names(b->roles().groupOwners));
        EXPECT_EQ(a->roles().behaviours.size(), b->roles().behaviours.size());
        EXPECT_EQ(a->roles().ignorers.size(), b->roles().ignorers.size());
        EXPECT_EQ(a->roles().snapshot.size(), a->gameObject()->components().size());
    };
    auto* grown = MakeRect("grown", ui.root());
    // Reading the roles between the additions matters: it makes a record exist before the next
    // component arrives, so that record has to be kept up to date. The rectangle named whole is
    // not read until it has all three components.
    EXPECT_TRUE(grown->roles().elements.empty());
    auto* element = grown->gameObject()->AddComponent<LayoutElement>();
    EXPECT_EQ(grown->roles().elements.size(), 1u);
    grown->gameObject()->AddComponent<HorizontalLayoutGroup>();
    EXPECT_EQ(grown->roles().groups.size(), 1u);
    grown->gameObject()->AddComponent<ContentSizeFitter>();
    auto* whole = MakeRect("whole", ui.root());
    whole->gameObject()->AddComponent<LayoutElement>();
    whole->gameObject()->AddComponent<HorizontalLayoutGroup>();
    whole->gameObject()->AddComponent<ContentSizeFitter>();
    same(grown, whole);
    // Two lists in the same wrong order would still match each other, so the first entry is also
    // checked against the component added first.
    EXPECT_EQ(names(grown->roles().elementOwners).front(), "LayoutElement");

    // With the LayoutElement gone, the kept record must equal that of an object which never had
    // one, including an empty list of ignorers.
    Object::DestroyImmediate(element);
    auto* rest = MakeRect("rest", ui.root());
    rest->gameObject()->AddComponent<HorizontalLayoutGroup>();
    rest->gameObject()->AddComponent<ContentSizeFitter>();
    same(grown, rest);
    EXPECT_TRUE(grown->roles().ignorers.empty());
}

TEST(UiLayout, HorizontalGroupSharesSurplusByFlexibleSize) {
    UiWorld ui;
    auto* row = MakeRect("row", ui.root(), {500, 80});
    auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->setSpacing(10);
    // With forced expansion off, b's flexible weight is the only claim on the surplus width.
    h->setChildForceExpandWidth(false);
    // A negative flex means the flexible width is left unset, which is not the same as setting it
    // to 0.
    auto add = [&](const char* n, float pref, float flex) {
        auto* r = MakeRect(n, row);
        auto* le = r->gameObject()->AddComponent<LayoutElement>();
        le->setPreferredWidth(pref);
        if (flex >= 0) le->setFlexibleWidth(flex);
        return r;
    };
    auto* a = add("a", 100, -1);
    auto* b = add("b", 100, 1);
    auto* c = add("c", 50, -1);
    auto* ignored = add("ignored", 999, -1);
    ignored->gameObject()->GetComponent<LayoutElement>()->setIgnoreLayout(true);
    // The three laid-out children want 100 + 100 + 50, and two gaps add 20, so 230 of the 500 is
    // left over. All of it goes to b, making it 330 wide. Centres follow: a at 50, b at 110 + 165
    // = 275, c at 450 + 25 = 475.
    ui.Frame();
    EXPECT_FLOAT_EQ(a->rect().width, 100);
    EXPECT_FLOAT_EQ(b->rect().width, 330);
    EXPECT_FLOAT_EQ(c->rect().width, 50);
    EXPECT_FLOAT_EQ(a->anchoredPosition().x, 50);
    EXPECT_FLOAT_EQ(b->anchoredPosition().x, 275);
    EXPECT_FLOAT_EQ(c->anchoredPosition().x, 475);
    EXPECT_FLOAT_EQ(a->rect().height, 80);  // force expand height fills the row
    // The ignored child keeps the size MakeRect gave it, and neither its preferred 999 nor a gap
    // for it enters the sums above.
    EXPECT_FLOAT_EQ(ignored->rect().width, 100);

    // Deactivating a child gives its place away at the next layout.
    b->gameObject()->SetActive(false);
    ui.Frame();
    // Only a and one gap now lie before c: 100 + 10 + 25 = 135.
    EXPECT_FLOAT_EQ(c->anchoredPosition().x, 135);
}

// Counts its horizontal passes, to see when rebuilds run.
class CountingGroup : public VerticalLayoutGroup {
public:
    // Counts and then forwards to the base class; without that call the children would not be
    // placed horizontally.
    void SetLayoutHorizontal() override {
        ++passes;
        VerticalLayoutGroup::SetLayoutHorizontal();
    }
    int passes = 0;
};

// Marks the layout several times during Update and records in LateUpdate what the group has done
// so far. The pointers are not owned and are used without a null check, so the test must set all
// three before the next frame runs.
class Dirtier : public Component {
public:
    void Update() override {
        // Each pass sets a different height (10, 11, 12), so each is a real change, and the last
        // one must win.
        for (int i = 0; i < 3; ++i) element->setPreferredHeight(static_cast<float>(10 + i));
    }
    void LateUpdate() override {
        passesAtLateUpdate = group->passes;
        yAtLateUpdate = second->anchoredPosition().y;
    }
    LayoutElement* element = nullptr;
    CountingGroup* group = nullptr;
    RectTransform* second = nullptr;
    // No pass count can be -1, so a LateUpdate that never ran would fail the comparison.
    int passesAtLateUpdate = -1;
    float yAtLateUpdate = 0;
};

TEST(UiLayout, RebuildsOncePerFrameInTheLayoutPhase) {
    UiWorld ui;
    auto* col = MakeRect("col", ui.root(), {200, 400});
    auto* group = col->gameObject()->AddComponent<CountingGroup>();
    // Without forced expansion, second gets no height of its own. Its y is then exactly minus the
    // height of first, which makes it a direct reading of the layout.
    group->setChildForceExpandHeight(false);
    auto* first = MakeRect("first", col);
    auto* second = MakeRect("second", col);
    auto* le = first->gameObject()->AddComponent<LayoutElement>();
    le->setPreferredHeight(50);
    ui.Frame();
    // Earlier passes from building the tree are taken as the baseline, so only differences from
    // here on are checked.
    const int before = group->passes;
    EXPECT_FLOAT_EQ(second->anchoredPosition().y, -50);

    auto* d = ui.root()->gameObject()->AddComponent<Dirtier>();
    d->element = le;
    d->group = group;
    d->second = second;
    ui.Frame();
    EXPECT_EQ(d->passesAtLateUpdate, before);  // not yet in the updates
    EXPECT_FLOAT_EQ(d->yAtLateUpdate, -50);
    EXPECT_EQ(group->passes, before + 1);  // three marks, one rebuild
    EXPECT_FLOAT_EQ(second->anchoredPosition().y, -12);

    // The immediate rebuild does not wait for the frame.
    le->setPreferredHeight(30);
    // No frame runs here, so Dirtier does not overwrite the 30 with its own heights.
    LayoutRebuilder::ForceRebuildLayoutImmediate(col);
    EXPECT_EQ(group->passes, before + 2);
    EXPECT_FLOAT_EQ(second->anchoredPosition().y, -30);
}

TEST(UiText, MeasuresThroughTheFontForLayout) {
    UiWorld ui;
    auto font = std::make_shared<uitest::FixedFont>();
    auto wide = std::make_shared<uitest::FixedFont>("Wide");
    // A fallback glyph is twice as wide as one from the main font, so the measured width reveals
    // which font supplied it.
    wide->scale = 2;
    wide->missing = 0;
    font->fallbacks.push_back(wide);
    auto* rt = MakeRect("label", ui.root(), {60, 10});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->setFont(font);
    text->setFontSize(20);
    text->setText("hello world");
    // At size 20 a glyph is 10 wide, so eleven characters make 110. The preferred width ignores
    // wrapping, while the height uses the 60 available: "hello" takes 50 and fits, the whole text
    // does not.
    EXPECT_FLOAT_EQ(text->preferredWidth(), 110);
    EXPECT_FLOAT_EQ(text->preferredHeight(), 48);  // wrapped at 60: two lines of 24
    text->setText("a#b");                          // '#' comes from the wide fallback
    // The two plain letters take 10 each and the fallback glyph 20.
    EXPECT_FLOAT_EQ(text->preferredWidth(), 40);
    text->setText("<color=red>hi</color>");
    // Markup tags take no width; only the two letters count.
    EXPECT_FLOAT_EQ(text->preferredWidth(), 20);

    // Fitting the rectangle to the text.
    text->setText("hello world");
    // Overflow keeps the text on one line, so the fitted height is 24 rather than the 48 measured
    // when wrapping.
    text->setHorizontalOverflow(HorizontalWrapMode::Overflow);
    auto* fit = rt->gameObject()->AddComponent<ContentSizeFitter>();
    fit->setHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    fit->setVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    ui.Frame();
    EXPECT_FLOAT_EQ(rt->rect().width, 110);
    EXPECT_FLOAT_EQ(rt->rect().height, 24);

    // Best fit: the largest size that still fits 110 x 30 when wrapping.
    fit->setEnabled(false);
    rt->setSizeDelta({110, 30});
    text->setHorizontalOverflow(HorizontalWrapMode::Wrap);
    text->setResizeTextForBestFit(true);
    text->setResizeTextMinSize(10);
    text->setResizeTextMaxSize(40);
    // At 20 the line is exactly 110 wide and 24 high. At 21 it would need 115.5, wrap into two
    // lines and be about 50 high, more than the 30 available.
    EXPECT_EQ(text->drawnFontSize(), 20);
}

// With a ratio of 1 the result is a square: fitting takes the parent's shorter side, enveloping
// the longer. No frame runs, so both a mode change and a resized parent must show at once.
TEST(UiLayout, AspectRatioFitterFitsAndEnvelopsItsParent) {
    UiWorld ui;
    auto* parent = MakeRect("parent", ui.root(), {400, 200});
    auto* r = MakeRect("r", parent);
    auto* f = r->gameObject()->AddComponent<AspectRatioFitter>();
    f->setAspectRatio(1);
    f->setAspectMode(AspectRatioFitter::AspectMode::FitInParent);
    EXPECT_FLOAT_EQ(r->rect().width, 200);
    EXPECT_FLOAT_EQ(r->rect().height, 200);
    f->setAspectMode(AspectRatioFitter::AspectMode::EnvelopeParent);
    EXPECT_FLOAT_EQ(r->rect().width, 400);
    EXPECT_FLOAT_EQ(r->rect().height, 400);
    parent->setSizeDelta({100, 300});
    // The longer side is now the height, 300, so the square follows that instead of the width.
    EXPECT_FLOAT_EQ(r->rect().width, 300);
}

}  // namespace
