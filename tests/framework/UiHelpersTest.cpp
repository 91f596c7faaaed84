/*
 * Checks the UI helpers on a small simulated screen: panel visibility, pointer hit tests, grid
 * counting, corner visibility through a camera, eased sliders, pivot changes and item pools. Each
 * test builds its own world, so nothing carries over between them. Positions set by a layout,
 * pointer input and slider easing need engine frames to take effect, and the tests decide exactly
 * when those frames run. The other helpers are checked straight after the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/UiTestSupport.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Slider.h"
#include "engine/world/Camera.h"
#include "framework/utilities/UiUtilities.h"
#include "framework/utilities/extensions/Ext.h"
#include "framework/utilities/extensions/RectTransformExtensions.h"
#include "framework/utilities/extensions/RendererExtensions.h"
#include "framework/utilities/pools/RectTransformPool.h"
#include "framework/utilities/pools/UIImagePool.h"

using namespace engine;
using namespace tolvanne;
using uitest::MakeImage;
using uitest::MakeRect;
using uitest::UiWorld;

namespace {

// Keeps the order of the hits, so comparing against a list of names also checks which object lies
// on top.
std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.gameObject->name());
    return out;
}

TEST(UiHelpers, PanelGroupVisibility) {
    UiWorld ui;
    auto* group = MakeRect("Panel", ui.root())->gameObject()->AddComponent<CanvasGroup>();
    Ext::Hide(group);
    EXPECT_EQ(group->alpha(), 0.f);
    EXPECT_FALSE(group->blocksRaycasts());
    EXPECT_FALSE(group->interactable());
    EXPECT_FALSE(Ext::IsVisible(group));
    EXPECT_FALSE(Ext::IsEnable(group));
    Ext::Show(group);
    EXPECT_TRUE(group->blocksRaycasts() && group->interactable() && group->alpha() == 1.f);
    Ext::SetVisibility(group, false);
    EXPECT_FALSE(Ext::IsEnable(group));
    // Only alpha changes from here on, so these checks isolate the visibility threshold: 0.8 still
    // counts as hidden and 0.81 as visible, even though the group was switched off just before.
    group->setAlpha(0.8f);
    EXPECT_FALSE(Ext::IsVisible(group));
    group->setAlpha(0.81f);
    EXPECT_TRUE(Ext::IsVisible(group));
    // A null group must be tolerated: showing it does nothing harmful, and it reports as not
    // visible.
    Ext::Show(nullptr);
    EXPECT_FALSE(Ext::IsVisible(nullptr));
}

TEST(UiHelpers, HitTestsAtThePointerAndAtAPosition) {
    UiWorld ui;
    MakeImage("back", ui.root(), {400, 400});
    MakeImage("front", ui.root(), {100, 100});
    const Vector2 centre{540, 960};
    Input::FeedPointerMove(centre);
    ui.Frame();
    EXPECT_TRUE(Ext::IsPointerOverUIElement());
    EXPECT_EQ(Names(Ext::GetPointerOverUIElement()), (std::vector<std::string>{"front", "back"}));
    // At x = 690 the point is 150 from the centre. The 400 wide image reaches 200 to each side and
    // the 100 wide one only 50, so just the back image is hit.
    EXPECT_EQ(Names(UiUtilities::GetPointerOverUIElement({540 + 150, 960})),
              (std::vector<std::string>{"back"}));
    EXPECT_FALSE(UiUtilities::IsPointerOverUIElement({10, 10}));

    Object::DestroyImmediate(ui.events->gameObject());
    EXPECT_FALSE(UiUtilities::IsPointerOverUIElement(centre));  // no event system, nothing hit
}

TEST(UiHelpers, ColumnsAndRowsOfAGrid) {
    UiWorld ui;
    auto* gridRect = MakeRect("Grid", ui.root(), {600, 600});
    auto* grid = gridRect->gameObject()->AddComponent<GridLayoutGroup>();
    grid->setCellSize({100, 100});
    grid->setConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->setConstraintCount(3);
    // Starting from -1 proves that the call writes both results for an empty grid instead of
    // leaving them untouched.
    int column = -1, row = -1;
    Ext::GetColumnsAndRows(grid, column, row);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);

    for (int i = 0; i < 7; ++i) MakeRect(std::string(1, static_cast<char>('a' + i)), gridRect);
    ui.Frame();  // the layout places them: three per line, three lines
    Ext::GetColumnsAndRows(grid, column, row);
    EXPECT_EQ(column, 3);  // children 0, 3 and 6 stand in the first column
    EXPECT_EQ(row, 3);     // 0, 1 and 2 make the first line
    Vector2i size;
    Ext::GetColumnsAndRows(grid, size);
    EXPECT_EQ(size, Vector2i(3, 3));

    // Only the children before the first column's second member count towards the line.
    auto* odd = MakeRect("Odd", ui.root());
    auto* oddGrid = odd->gameObject()->AddComponent<GridLayoutGroup>();
    // Children 0 and 2 share x = 0, so column becomes 2. Only children 0 and 1 come before that
    // second member, so row becomes 2, and the ones at 20 and 30 are not counted. No frame runs
    // before the count, because the layout would overwrite these hand-set positions.
    for (float x : {0.f, 10.f, 0.f, 20.f, 30.f}) {
        auto* c = MakeRect("o", odd);
        c->setAnchoredPosition({x, 0});
    }
    Ext::GetColumnsAndRows(oddGrid, column, row);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 2);
}

TEST(UiHelpers, CornersOnScreenThroughACamera) {
    UiWorld ui;  // 1080 x 1920
    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    cam->orthographicSize = 960;  // one world unit per pixel, world origin at the screen centre
    cam->transform()->setPosition({0, 0, -10});
    // The centre is in world units, and corners is the number of rectangle corners expected on
    // screen. The low edges of the screen are inclusive and the high edges exclusive. For centre
    // (540, 910) the corners lie at screen x 1030 and 1130, y 1820 and 1920, so only (1030, 1820)
    // is inside.
    struct Case {
        Vector2 centre;
        int corners;
    };
    // A 100 x 100 rectangle; screen x = world x + 540, y = world y + 960.
    const Case cases[] = {
        {{0, 0}, 4},
        {{-490, 0}, 4},  // left edge exactly on x = 0: inside
        {{490, 0}, 2},   // right edge exactly on x = 1080: outside
        {{540, 0}, 2},
        {{540, 910}, 1},  // upper right corner region: only the lower left corner is on screen
        {{2000, 0}, 0},
    };
    for (const auto& c : cases) {
        auto* rect = MakeRect("R", nullptr, {100, 100});
        rect->setPosition({c.centre.x, c.centre.y, 0});
        EXPECT_EQ(RendererExtensions::CountCornersVisibleFrom(rect, cam), c.corners)
            << c.centre.x << "," << c.centre.y;
        // Full visibility needs all four corners and plain visibility at least one, so both
        // answers must agree with the count.
        EXPECT_EQ(RendererExtensions::IsFullyVisibleFrom(rect, cam), c.corners == 4);
        EXPECT_EQ(RendererExtensions::IsVisibleFrom(rect, cam), c.corners > 0);
        Object::DestroyImmediate(rect->gameObject());
    }
    // Capturing starts after the loop, so the single error counted below belongs to the call with
    // the null rectangle.
    LogCapture log;
    EXPECT_EQ(RendererExtensions::CountCornersVisibleFrom(nullptr, cam), 0);
    EXPECT_EQ(log.count(LogType::Error), 1u);
}

TEST(UiHelpers, SliderEasesByTheShareLeftPerSecond) {
    UiWorld ui;
    auto* slider = MakeRect("Slider", ui.root(), {300, 40})->gameObject()->AddComponent<Slider>();
    slider->setMinValue(0);
    slider->setMaxValue(10);
    slider->setValue(0);
    // The easing call takes its first step at once with the current frame time, so a 0.25 s frame
    // has to run beforehand for the expected value to hold.
    ui.engine.RunFrame(0.25);
    // The 0.5 is the share of the distance still left after one second. A step of 0.25 s leaves
    // 0.5^0.25, about 0.84, so the first one moves the slider from 0 to about 1.59. Four such
    // steps multiply to exactly one half, whatever the frame length.
    auto h = RendererExtensions::SetValueWithAnimation(slider, 20, 0.5f);  // clamped to 10
    EXPECT_NEAR(slider->value(), 10 * (1 - std::pow(0.5, 0.25)),
                1e-4);  // the first step is in the calling frame
    ui.engine.RunFrames(3, 0.25);
    EXPECT_NEAR(slider->value(), 5, 1e-4);  // half the distance left after one second
    // Another 15 s would leave 5 * 0.5^15, about 0.00015, by easing alone. The exact comparison
    // with 10 therefore requires the animation to land on its target and then stop.
    ui.engine.RunFrames(60, 0.25);
    EXPECT_EQ(slider->value(), 10.f);
    EXPECT_FALSE(h.running());

    // A share of 0 leaves no distance after the first step, so the slider reaches its end within
    // the call; -3 is clamped to the minimum of 0.
    auto jump = RendererExtensions::SetValueWithAnimation(slider, -3, 0);
    EXPECT_EQ(slider->value(), 0.f);
    ui.engine.RunFrame(0.25);
    EXPECT_FALSE(jump.running());
}

TEST(UiHelpers, PivotChangeKeepsTheRectangleInPlace) {
    UiWorld ui;
    auto* parent = MakeRect("Parent", nullptr, {400, 400});
    auto* rect = MakeRect("Child", parent, {100, 50}, {30, 20});
    // Rotation and uneven scale make the correction non-trivial: a pivot moved by half the width
    // is 50 units locally, 100 after the scale of 2, and then turned by 30 degrees. An offset that
    // ignored either would move the corners.
    rect->setLocalEulerAngles({0, 0, 30});
    rect->setLocalScale({2, 1.5f, 1});
    const auto before = rect->GetWorldCorners();
    RectTransformExtensions::SetPivot(rect, {0, 1});
    EXPECT_EQ(rect->pivot(), Vector2(0, 1));
    const auto after = rect->GetWorldCorners();
    // Corners are compared index by index, so their order has to survive as well; the tolerance
    // absorbs float rounding from the rotation.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(after[i].x, before[i].x, 1e-3) << i;
        EXPECT_NEAR(after[i].y, before[i].y, 1e-3) << i;
    }
}

TEST(UiHelpers, ImageAndRectanglePoolsHideByDeactivating) {
    UiWorld ui;
    auto* images = GameObject::Create("Images")->AddComponent<UIImagePool>();
    images->itemTemplate = Template{"Icon", [](GameObject& g) {
                                        g.AddComponent<RectTransform>();
                                        g.AddComponent<Image>();
                                    }};
    // Template and parent are set before Initialize, so that they are in place when the pool
    // starts making items.
    images->poolParent = ui.root();
    images->Initialize();
    Image* icon = images->GetItemFromPool();
    ASSERT_TRUE(icon);
    // Items are handed out still inactive; the caller activates one with EnablePoolItem once it is
    // ready to be shown.
    EXPECT_FALSE(icon->gameObject()->activeSelf());
    images->EnablePoolItem(icon);
    EXPECT_TRUE(icon->gameObject()->activeSelf());

    auto* rects = GameObject::Create("Rects")->AddComponent<RectTransformPool>();
    rects->itemTemplate = Template{"Row", [](GameObject& g) { g.AddComponent<RectTransform>(); }};
    rects->poolParent = ui.root();
    rects->setInitialPoolSize(2);
    rects->Initialize();
    RectTransform* row = rects->GetItemFromPool();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->parent(), ui.root());
    EXPECT_FALSE(row->gameObject()->activeSelf());
}

}  // namespace
