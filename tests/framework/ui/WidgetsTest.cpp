/*
 * Tests the UI components on small hand-built objects, without a loaded scene. Pointer events are
 * sent by calling the handlers directly, layout passes are called in order, and frames are run
 * where a component animates or applies itself on start. Components that read their settings at
 * start-up are created inside a lifecycle batch, so that their fields are filled in first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "framework/ui/AspectRatioRectTransformSetter.h"
#include "framework/ui/CustomButton.h"
#include "framework/ui/CustomButtonSelectable.h"
#include "framework/ui/ExtendedCanvasScaler.h"
#include "framework/ui/ExtendedGridLayoutGroup.h"
#include "framework/ui/ReadonlySlider.h"
#include "framework/ui/RelativeSizeSetter.h"
#include "framework/ui/ScrollbarFixedHandleExtension.h"

using namespace tolvanne;
using engine::Vector2;
using engine::Vector3;

namespace {

// A power of two, exact in binary, so adding up many frame times brings no rounding drift.
constexpr double kDt = 1.0 / 64;

class WidgetsTest : public ::testing::Test {
protected:
    WidgetsTest() { engine::Debug::SetEchoToStderr(false); }

    engine::RectTransform* Rect(const std::string& name, engine::Transform* parent = nullptr,
                                Vector2 size = {100, 100}) {
        auto* rt = engine::GameObject::Create(name, parent)->AddComponent<engine::RectTransform>();
        rt->setSizeDelta(size);
        return rt;
    }
    // Sets the scale before adding the component, because the button records it as the scale to
    // return to. The response type is set within the batch, ahead of the start-up callbacks.
    // Clicks of every button made here go into the one counter, so tests reset it between buttons.
    CustomButton* Button(CustomButton::ResponseType type, Vector3 scale = Vector3::one()) {
        auto* go = engine::GameObject::Create("Button");
        go->transform()->setLocalScale(scale);
        e.BeginLifecycleBatch();
        auto* b = go->AddComponent<CustomButton>();
        b->currentResponseType = type;
        e.EndLifecycleBatch();
        b->onClick.Add([this] { ++clicks; });
        return b;
    }

    engine::Engine e;
    engine::LogCapture log;
    int clicks = 0;
};

TEST_F(WidgetsTest, EachResponseTypeClicksAtItsOwnMoment) {
    engine::PointerEventData ev;
    CustomButton* start = Button(CustomButton::ResponseType::OnStartTap);
    start->OnPointerDown(ev);
    EXPECT_EQ(clicks, 1);
    // This response type marks the event as used, so the shared event must be reset before another
    // handler will react to it.
    EXPECT_TRUE(ev.used);
    EXPECT_TRUE(start->animating());
    ev.Reset();
    start->OnPointerUp(ev);
    start->OnPointerClick(ev);  // the engine's own click does nothing
    EXPECT_EQ(clicks, 1);
    ev.used = true;
    start->OnPointerDown(ev);  // an event already used is ignored
    EXPECT_EQ(clicks, 1);

    clicks = 0;
    ev.Reset();
    CustomButton* end = Button(CustomButton::ResponseType::OnEndTap);
    end->OnPointerDown(ev);
    EXPECT_EQ(clicks, 0);
    end->OnPointerUp(ev);
    EXPECT_EQ(clicks, 1);
    // A click on release leaves the event unused, unlike the click on press above.
    EXPECT_FALSE(ev.used);
    end->setInteractable(false);
    // A button that is not interactable ignores the release, so the count stays at 1.
    end->OnPointerUp(ev);
    EXPECT_EQ(clicks, 1);

    clicks = 0;
    CustomButton* hold = Button(CustomButton::ResponseType::OnHold);
    e.RunFrame(kDt);
    hold->OnPointerDown(ev);
    e.RunFrames(5, kDt);
    // While held, the button clicks once per frame; the press itself adds none, or there would be
    // six.
    EXPECT_EQ(clicks, 5);
    hold->OnPointerUp(ev);
    e.RunFrames(5, kDt);
    EXPECT_EQ(clicks, 5);
    EXPECT_FALSE(hold->animating());
}

TEST_F(WidgetsTest, ThePressAnimationKeepsAMirroredScaleAndDisablingRestoresTheScaleAtOnce) {
    engine::PointerEventData ev;
    CustomButton* mirrored = Button(CustomButton::ResponseType::OnStartTap, {-1, 1, 1});
    e.RunFrame(kDt);
    mirrored->OnPointerDown(ev);
    const Vector3 pressed = mirrored->transform()->localScale();
    // The scale shrinks within the press call, before any frame. Its size lies between 0.79 and
    // 0.9 and the sign stays negative, so the mirrored button does not flip.
    EXPECT_LT(pressed.x, -0.79f);
    EXPECT_GT(pressed.x, -0.9f);
    EXPECT_FLOAT_EQ(pressed.y, -pressed.x);
    e.RunFrames(6, kDt);
    EXPECT_LT(mirrored->transform()->localScale().x, 0);
    // Sixteen frames of 1/64 s make 0.25 s, by which time the animation is over and the recorded
    // scale is back exactly.
    e.RunFrames(10, kDt);
    EXPECT_FALSE(mirrored->animating());
    EXPECT_EQ(mirrored->transform()->localScale(), (Vector3{-1, 1, 1}));

    CustomButton* big = Button(CustomButton::ResponseType::OnEndTap, {2, 2, 2});
    e.RunFrame(kDt);
    ev.Reset();
    big->OnPointerUp(ev);
    e.RunFrames(3, kDt);
    EXPECT_LT(big->transform()->localScale().x, 1.01f);  // unit size, whatever the recorded one
    // Disabling in mid-animation must restore the recorded scale at once, or the button would stay
    // at the size of the last frame.
    big->setEnabled(false);
    EXPECT_FALSE(big->animating());
    EXPECT_EQ(big->transform()->localScale(), (Vector3{2, 2, 2}));
    big->defaultAnimationIsActive = false;
    big->setEnabled(true);
    // With the default animation switched off, even an explicit call starts nothing.
    big->PlayButtonAnimation();
    EXPECT_FALSE(big->animating());
}

TEST_F(WidgetsTest, ASelectableShowsItsSelectedSpriteWhenTappedAndDeselectsOnStartWhenAsked) {
    auto normal = std::make_shared<engine::Sprite>();
    normal->name = "normal";
    auto selected = std::make_shared<engine::Sprite>();
    selected->name = "selected";
    auto* go = engine::GameObject::Create("Tab");
    auto* image = go->AddComponent<engine::Image>();
    // Set before the tab is added and never passed to it: the tab takes the image's own sprite as
    // the one to return to when deselected.
    image->setSprite(normal);
    e.BeginLifecycleBatch();
    auto* tab = go->AddComponent<CustomButtonSelectable>();
    tab->setTargetGraphic(image);
    tab->selectedImage = selected;
    tab->selectOnStart = true;
    e.EndLifecycleBatch();
    // With selectOnStart set, the tab comes up deselected as soon as the batch ends.
    EXPECT_FALSE(tab->state);
    EXPECT_EQ(image->sprite(), normal);
    engine::PointerEventData ev;
    tab->OnPointerDown(ev);
    EXPECT_TRUE(tab->state);
    EXPECT_EQ(image->sprite(), selected);
    tab->Deselect();
    EXPECT_EQ(image->sprite(), normal);
    tab->state = true;
    // Applies the current state to the image rather than toggling it: state was set to true by
    // hand, and the selected sprite appears.
    tab->ChangeState();
    EXPECT_EQ(image->sprite(), selected);
}

TEST_F(WidgetsTest, SliderFillsAreClampedFractionsAndAnInactiveSliderJumpsToItsTarget) {
    auto* go = engine::GameObject::Create("Slider");
    auto* slider = go->AddComponent<ReadonlySlider>();
    slider->frontImage = engine::GameObject::Create("Front", go->transform())->AddComponent<engine::Image>();
    slider->backImage = engine::GameObject::Create("Back", go->transform())->AddComponent<engine::Image>();
    // Called by hand here; it turns the front image into a filled one, without which a fill amount
    // would have no visible effect.
    slider->OnValidate();
    EXPECT_EQ(slider->frontImage->type(), engine::Image::Type::Filled);
    struct Case {
        float value, min, max, fill;
    };
    // The fill is (value - min) / (max - min), held between 0 and 1: 5 of 0 to 10 gives 0.5, 15
    // gives 1 and -5 gives 0. An empty range, as in 2 to 2, gives 0 instead of dividing by zero.
    for (const Case& c : std::vector<Case>{{5, 0, 10, 0.5f}, {15, 0, 10, 1}, {-5, 0, 10, 0}, {3, 2, 2, 0}}) {
        slider->SetFrontImageFillAmount(c.value, c.min, c.max);
        EXPECT_FLOAT_EQ(slider->FrontImageFillAmount(), c.fill) << c.value;
        EXPECT_FLOAT_EQ(slider->frontImage->fillAmount(), c.fill) << c.value;
    }
    slider->SetFrontImageFillAmount(4, 0, 10);
    slider->SetBackImageWithLerping(5, 0.8f);
    e.RunFrame(kDt);
    EXPECT_GT(slider->BackImageFillAmount(), 0.8f);  // easing down from 1
    // 200 frames are 3.125 s, long enough for the easing to end exactly on its target.
    e.RunFrames(200, kDt);
    EXPECT_FLOAT_EQ(slider->BackImageFillAmount(), 0.8f);
    go->SetActive(false);
    // No frame follows: on an inactive object the value has to be set directly, as no animation
    // can run there.
    slider->SetBackImageWithLerping(2, 0.3f);
    EXPECT_FLOAT_EQ(slider->backImage->fillAmount(), 0.3f);
    // Still 4/10 from before, so moving the back image leaves the front one alone.
    EXPECT_FLOAT_EQ(slider->FrontImageFillAmount(), 0.4f);
}

TEST_F(WidgetsTest, ThePartialLastRowOfTheGridIsCentredOnItsOwn) {
    auto* parent = Rect("Grid", nullptr, {600, 400});
    auto* grid = parent->gameObject()->AddComponent<ExtendedGridLayoutGroup>();
    grid->setCellSize({100, 100});
    grid->setSpacing({10, 10});
    grid->setConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
    grid->setConstraintCount(4);
    grid->setChildAlignment(engine::TextAnchor::UpperCenter);
    std::vector<engine::RectTransform*> children;
    // Nine cells in four columns make rows of 4, 4 and 1.
    for (int i = 0; i < 9; ++i) children.push_back(Rect("Cell" + std::to_string(i), parent));
    // Runs the horizontal passes before the vertical ones, the order in which a layout is normally
    // rebuilt.
    auto layout = [&] {
        grid->CalculateLayoutInputHorizontal();
        grid->SetLayoutHorizontal();
        grid->CalculateLayoutInputVertical();
        grid->SetLayoutVertical();
    };
    layout();
    // Full rows span 430 of 600: they start at 85; the last row's one cell starts at 250.
    EXPECT_FLOAT_EQ(children[0]->anchoredPosition().x, 135);
    EXPECT_FLOAT_EQ(children[4]->anchoredPosition().x, 135);
    EXPECT_FLOAT_EQ(children[8]->anchoredPosition().x, 300);
    // The third row lies two steps of 110 down plus half a cell, 220 + 50, and is negative because
    // y points up from the top edge.
    EXPECT_FLOAT_EQ(children[8]->anchoredPosition().y, -270);
    EXPECT_EQ(children[8]->sizeDelta(), (Vector2{100, 100}));
    grid->setStartCorner(engine::GridLayoutGroup::Corner::UpperRight);
    layout();
    // From the right corner the first cell takes the fourth column: 85 + 3 x 110 + 50 = 465.
    EXPECT_FLOAT_EQ(children[0]->anchoredPosition().x, 465);  // mirrored column
    EXPECT_FLOAT_EQ(children[8]->anchoredPosition().x, 300);  // still centred, inside the group
    // Eleven cells leave three in the last row, 320 wide with the spacing, so it starts at (600 -
    // 320) / 2 = 140.
    for (int i = 9; i < 11; ++i) children.push_back(Rect("Cell" + std::to_string(i), parent));
    layout();  // a last row of 3 from the right starts at 140: cells at 140 + 110 x (2, 1, 0)
    EXPECT_FLOAT_EQ(children[8]->anchoredPosition().x, 410);
    EXPECT_FLOAT_EQ(children[10]->anchoredPosition().x, 190);
    grid->useCenteringInPartialRows = false;
    grid->setStartCorner(engine::GridLayoutGroup::Corner::UpperLeft);
    layout();
    // Without centring, the last row begins in the first column of the full rows again.
    EXPECT_FLOAT_EQ(children[8]->anchoredPosition().x, 135);  // the engine's own layout
}

TEST_F(WidgetsTest, AspectAndSizeSettersApplyOnlyWhenTheirConditionHolds) {
    auto* canvas = Rect("Canvas", nullptr, {1080, 1920});
    auto* target = Rect("Target", canvas, {200, 200});
    target->setAnchoredPosition({10, 20});
    RectTransformSettings settings;
    settings.pivot = {0, 1};
    settings.anchoredPosition = {5, 6, 7};
    // Each call adds a new setter and runs one frame, since the setter acts when it starts, after
    // its fields have been assigned.
    auto make = [&](AspectRatioRectTransformSetter::Mode mode, float ratio) {
        auto* setter = engine::GameObject::Create("Setter")->AddComponent<AspectRatioRectTransformSetter>();
        setter->canvasRectTransform = canvas;
        setter->targetRectTransform = target;
        setter->overridenRectTransformSettings = settings;
        setter->mode = mode;
        setter->targetAspectRatio = ratio;
        e.RunFrame(kDt);
    };
    // The ratio is height over width, 1920 / 1080 or about 1.78, and the comparison is strict.
    make(AspectRatioRectTransformSetter::Mode::OverrideIfLessThan, 1920.0f / 1080.0f);  // equal: nothing
    // 1.78 is not more than 2, so the target still has its own position afterwards.
    make(AspectRatioRectTransformSetter::Mode::OverrideIfMoreThan, 2.0f);
    EXPECT_EQ(target->anchoredPosition(), (Vector2{10, 20}));
    // 1.78 is less than 2, so the stored settings now replace the target's position and pivot.
    make(AspectRatioRectTransformSetter::Mode::OverrideIfLessThan, 2.0f);
    EXPECT_EQ(target->anchoredPosition(), (Vector2{5, 6}));
    EXPECT_EQ(target->pivot(), (Vector2{0, 1}));

    auto* sizer = target->gameObject()->AddComponent<RelativeSizeSetter>();
    sizer->targetRectTransform = target;
    // relativeTo is not set yet. The two forms of SetSize log different messages, for a missing
    // field and for a null argument, and leave the size alone.
    sizer->SetSize();
    EXPECT_TRUE(log.contains("[RelativeSizeSetter] Relative rect transform not set! Aborting."));
    sizer->SetSize(0.5f, 0.25f, nullptr);
    EXPECT_TRUE(log.contains(
        "[RelativeSizeSetter] Relative rect transform passed to the function is null! Aborting."));
    sizer->relativeTo = canvas;
    sizer->widthPercentage = 0.5f;
    sizer->heightPercentage = 0.25f;
    sizer->SetSize();
    // Half of the canvas width of 1080 is 540; a quarter of its height of 1920 is 480.
    EXPECT_FLOAT_EQ(target->rect().width, 540);
    EXPECT_FLOAT_EQ(target->rect().height, 480);
}

TEST_F(WidgetsTest, TheScrollbarHandleKeepsItsFixedSizeAndTheScalerMatchesByDevice) {
    auto* go = engine::GameObject::Create("Scrollbar");
    go->AddComponent<engine::RectTransform>();
    auto* bar = go->AddComponent<engine::Scrollbar>();
    auto* fixed = go->AddComponent<ScrollbarFixedHandleExtension>();
    fixed->scrollbar = bar;
    fixed->isHandleFixedSize = true;
    fixed->handleFixedSize = 0.3f;
    e.RunFrame(kDt);
    EXPECT_FLOAT_EQ(bar->size(), 0.3f);
    bar->setSize(0.9f);  // as a scroll view would
    // Changing the value is enough to put the fixed size back at once, without waiting for a
    // frame.
    bar->setValue(0.5f);
    EXPECT_FLOAT_EQ(bar->size(), 0.3f);
    bar->setSize(0.9f);
    // Here the value does not change, so it is the frame that restores the size.
    e.RunFrame(kDt);
    EXPECT_FLOAT_EQ(bar->size(), 0.3f);

    // Asks for the device the test runs on, so the entries below match on any machine.
    const DeviceType device = DeviceTypeChecker::GetDeviceType();
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    e.BeginLifecycleBatch();
    auto* scaler = canvas->AddComponent<ExtendedCanvasScaler>();
    // Two entries for one device, with different values, show which one is taken.
    scaler->deviceTypeScalerSettings = {{device, 0.75f}, {device, 0.1f}};
    e.EndLifecycleBatch();
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), 0.75f);  // each device type once: the first
    scaler->ApplySettings({DeviceType::Tablet, 1});
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), 1);
}

}  // namespace
