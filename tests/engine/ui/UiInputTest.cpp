/*
 * Drives a small UI world through fed input, frame by frame, and checks what reaches the widgets,
 * what is hit and what is drawn. Raw Input::Feed calls wait for the next frame, whereas the
 * world's Down, Move and Up show their effect without a further Frame call. Most positions are
 * worked out from the screen centre (540, 960), where elements without an offset lie. Event order
 * is checked by comparing logged names, and hit order by comparing the names of the objects found.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/UiTestSupport.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EmptyGraphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDump.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using uitest::MakeImage;
using uitest::MakeRect;
using uitest::UiWorld;

namespace {

// Logs every pointer event it receives.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IInitializePotentialDragHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
    void OnInitializePotentialDrag(PointerEventData&) override { log.push_back("init"); }
    void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
    void OnDrag(PointerEventData& e) override {
        log.push_back("drag");
        lastDrag = e.position;
    }
    void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
    // Tests compare the whole list, so a missing, extra or swapped event shows.
    std::vector<std::string> log;
    Vector2 lastDrag;
};

std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.gameObject->name());
    return out;
}

TEST(UiInput, KeysAndPointerPhasesLastOneFrameEach) {
    UiWorld ui;
    Input::FeedKeyDown(KeyCode::A);
    Input::FeedKeyUp(KeyCode::A);
    EXPECT_FALSE(Input::GetKey(KeyCode::A));  // fed events wait for the next frame
    ui.Frame();
    // Down and up were fed together, yet they surface in successive frames, so a tap shorter than
    // a frame is not lost.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::A));
    ui.Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    ui.Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::A));

    Input::FeedPointerDown({10, 20});
    ui.Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ui.Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    ui.Move({15, 20});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{5, 0}));
    ui.Up({15, 20});
    // The ended touch stays listed for this one frame, so that code reading touches can see the
    // release, and is gone in the next.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    ui.Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(KeyCodeFromName("1"), KeyCode::Alpha1);
    EXPECT_EQ(KeyCodeFromName("escape"), KeyCode::Escape);
    EXPECT_EQ(KeyCodeName(KeyCode::Semicolon), "Semicolon");
}

TEST(UiRaycast, FrontFirstHonouringGroupsMasksAndActivity) {
    UiWorld ui;
    auto* back = MakeImage("back", ui.root(), {400, 400});
    auto* front = MakeImage("front", back->transform(), {100, 100});
    // Ghost and hidden overlap the probe point too. They stay out of the hits because one is no
    // raycast target and the other is inactive.
    auto* ghost = MakeImage("ghost", ui.root(), {100, 100});
    ghost->setRaycastTarget(false);
    auto* hidden = MakeImage("hidden", ui.root(), {100, 100});
    hidden->gameObject()->SetActive(false);
    auto* empty = MakeRect("empty", ui.root(), {50, 50})->gameObject()->AddComponent<EmptyGraphic>();

    // A second canvas sorting above the first.
    auto* overGo = GameObject::Create("Over");
    overGo->AddComponent<RectTransform>();
    overGo->AddComponent<Canvas>()->setSortingOrder(5);
    auto* top = MakeImage("top", overGo->transform(), {100, 100});

    const Vector2 centre{540, 960};
    // The canvas with the higher sorting order comes first. Within one canvas, later siblings lie
    // before earlier ones and children before their parents, hence empty, front, back.
    EXPECT_EQ(Names(EventSystem::RaycastAll(centre)),
              (std::vector<std::string>{"top", "empty", "front", "back"}));

    // Groups: a group that lets raycasts through hides its subtree; ignoring parents restores it.
    auto* g = back->gameObject()->AddComponent<CanvasGroup>();
    g->setBlocksRaycasts(false);
    EXPECT_EQ(Names(EventSystem::RaycastAll(centre)), (std::vector<std::string>{"top", "empty"}));
    auto* inner = front->gameObject()->AddComponent<CanvasGroup>();
    inner->setIgnoreParentGroups(true);
    EXPECT_EQ(Names(EventSystem::RaycastAll(centre)), (std::vector<std::string>{"top", "empty", "front"}));
    g->setBlocksRaycasts(true);
    top->gameObject()->SetActive(false);
    empty->setEnabled(false);

    // A rect mask clips its children's hit area to its own rectangle.
    back->gameObject()->AddComponent<RectMask2D>();
    front->rectTransform()->setAnchoredPosition({230, 0});  // half outside the mask
    // The mask spans x 340 to 740 and front now 720 to 820. The point at 730 is inside both; the
    // one at 790 is inside front but beyond the mask, so nothing is hit.
    EXPECT_EQ(Names(EventSystem::RaycastAll({540 + 190, 960})), (std::vector<std::string>{"front", "back"}));
    EXPECT_EQ(Names(EventSystem::RaycastAll({540 + 250, 960})), (std::vector<std::string>{}));

    Input::FeedPointerMove({540, 960});
    ui.Frame();
    EXPECT_TRUE(ui.events->IsPointerOverGameObject());
    back->gameObject()->SetActive(false);
    // No frame runs in between, so the answer must follow the scene at once and not the last
    // pointer search.
    EXPECT_FALSE(ui.events->IsPointerOverGameObject());
}

TEST(UiPointer, PointerUpArrivesBeforeEndDragAndADragIsNoClick) {
    UiWorld ui;
    auto* img = MakeImage("item", ui.root(), {200, 200});
    auto* rec = img->gameObject()->AddComponent<Recorder>();
    ui.Down({540, 960});
    ui.Move({560, 960});
    ui.Move({600, 980});
    ui.Up({600, 980});
    // The first move of 20 pixels starts the drag and delivers a drag step in the same frame.
    // Releasing at the last position adds no further step, and no click follows.
    EXPECT_EQ(rec->log, (std::vector<std::string>{"down", "init", "begin", "drag", "drag", "up", "end"}));
    EXPECT_EQ(rec->lastDrag, (Vector2{600, 980}));

    // Moving and releasing before a frame runs still drags to the release point.
    rec->log.clear();
    ui.Down({540, 960});
    Input::FeedPointerMove({580, 960});
    Input::FeedPointerUp({580, 960});
    ui.Frame();
    // Move and release share one frame here, so a single drag step comes before the release.
    EXPECT_EQ(rec->log, (std::vector<std::string>{"down", "init", "begin", "drag", "up", "end"}));
}

struct ClickCase {
    Vector2 release;
    bool dragParent;  // a parent that takes drags, as a scroll view does
    bool clicked;
};

class ClickThreshold : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ClickThreshold, ClickOnlyWithoutADragOverThePressedObject) {
    UiWorld ui;
    auto* panel = MakeImage("panel", ui.root(), {600, 600});
    // The press lands on the button, and the panel takes the drag as an ancestor that handles
    // drags.
    if (GetParam().dragParent) panel->gameObject()->AddComponent<Recorder>();
    auto* img = MakeImage("button", panel->transform(), {200, 200});
    auto* button = img->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    ui.Down({540, 960});
    ui.Move(GetParam().release);
    ui.Up(GetParam().release);
    EXPECT_EQ(clicks, GetParam().clicked ? 1 : 0);
}

// The button spans x 440 to 640. A move to 560 passes the threshold, but that costs the click just
// when something takes the drag. 700 lies outside the button though still on the panel.
INSTANTIATE_TEST_SUITE_P(Releases, ClickThreshold,
                         ::testing::Values(ClickCase{{540, 960}, true, true},   // no movement
                                           ClickCase{{549, 960}, true, true},   // below the 10 px threshold
                                           ClickCase{{560, 960}, true, false},  // the parent took a drag
                                           ClickCase{{560, 960}, false, true},  // moved, but nothing drags
                                           ClickCase{{700, 960}, false, false}));  // released off the button

TEST(UiPointer, ClickRespectsInteractableAndCanvasGroups) {
    UiWorld ui;
    auto* img = MakeImage("button", ui.root(), {200, 200});
    auto* button = img->gameObject()->AddComponent<Button>();
    int clicks = 0;
    const auto token = button->onClick.Add([&] { ++clicks; });
    auto click = [&] {
        ui.Down({540, 960});
        ui.Up({540, 960});
    };
    click();
    EXPECT_EQ(clicks, 1);
    auto* g = img->gameObject()->AddComponent<CanvasGroup>();
    g->setInteractable(false);
    EXPECT_FALSE(button->IsInteractable());
    click();
    EXPECT_EQ(clicks, 1);
    // The group is opened again first, so that the button's own flag alone explains the missing
    // click.
    g->setInteractable(true);
    button->setInteractable(false);
    click();
    EXPECT_EQ(clicks, 1);
    // Both blocks are lifted before the listener is removed, so the count now stays because
    // nothing listens.
    button->setInteractable(true);
    button->onClick.Remove(token);
    click();
    EXPECT_EQ(clicks, 1);
}

TEST(UiWidgets, SliderClampsAndFills) {
    UiWorld ui;
    auto* bar = MakeRect("slider", ui.root(), {400, 40});
    auto* area = MakeRect("fillArea", bar);
    area->setAnchorMin({0, 0});
    area->setAnchorMax({1, 1});
    // With anchors at opposite corners and no extra size, the area takes the full 400 by 40 of the
    // bar.
    area->setSizeDelta({0, 0});
    auto* fill = MakeImage("fill", area, {0, 0});
    auto* slider = bar->gameObject()->AddComponent<Slider>();
    slider->setFillRect(fill->rectTransform());
    std::vector<float> seen;
    // Listening starts before the maximum is set, and the list checked below has no entry for that
    // call, as the value stays 0. Listeners get the clamped value, so 12 arrives as 10 and -3 as
    // 0.
    slider->onValueChanged.Add([&](float v) { seen.push_back(v); });
    slider->setMaxValue(10);
    slider->setValue(12);
    EXPECT_FLOAT_EQ(slider->value(), 10);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1);
    EXPECT_FLOAT_EQ(fill->rectTransform()->anchorMax().x, 1);
    slider->setValue(2.5f);
    EXPECT_FLOAT_EQ(fill->rectTransform()->anchorMax().x, 0.25f);
    // 2.5 of 10 is a quarter, and a quarter of 400 is 100.
    EXPECT_FLOAT_EQ(fill->rectTransform()->rect().width, 100);
    slider->setValue(-3);
    EXPECT_FLOAT_EQ(slider->value(), 0);
    EXPECT_EQ(seen, (std::vector<float>{10, 2.5f, 0}));

    // A filled image shows the value as its fill amount over the whole area.
    fill->setType(ImageType::Filled);
    slider->setWholeNumbers(true);
    slider->setValue(6.6f);
    EXPECT_FLOAT_EQ(slider->value(), 7);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.7f);
    // The rect spans the full area again, since the fill amount now carries the share; moving the
    // anchor as well would shorten the bar twice.
    EXPECT_FLOAT_EQ(fill->rectTransform()->anchorMax().x, 1);

    // Pressing on the bar sets the value under the pointer.
    ui.Down({540 - 200 + 100, 960});
    ui.Up({540 - 200 + 100, 960});
    // The press is 100 pixels from the left edge of a bar 400 wide, which gives 2.5, and whole
    // numbers round it to 3.
    EXPECT_FLOAT_EQ(slider->value(), 3);
}

TEST(UiWidgets, ScrollRectNormalizedPositionAndDrag) {
    UiWorld ui;
    auto* view = MakeImage("view", ui.root(), {300, 200})->rectTransform();
    view->gameObject()->AddComponent<RectMask2D>();
    auto* content = MakeRect("content", view, {300, 1000});
    content->setAnchorMin({0, 1});
    content->setAnchorMax({0, 1});
    // Anchored and pivoted at its top, the content has y 0 when the top is shown and a growing y
    // as it scrolls. The range is 1000 - 200 = 800.
    content->setPivot({0, 1});
    content->setAnchoredPosition({0, 0});
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->setContent(content);
    scroll->setHorizontal(false);

    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);  // top shown
    scroll->setVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->anchoredPosition().y, 800, 0.01f);  // bottom edge at the view's bottom
    scroll->setVerticalNormalizedPosition(0.25f);
    // Position 1 is the top, so 0.25 means three quarters of the way down: 0.75 * 800 = 600.
    EXPECT_NEAR(content->anchoredPosition().y, 600, 0.01f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-4f);

    // Dragging moves the content with the pointer; past the top edge it springs back.
    scroll->setMovementType(ScrollRect::MovementType::Elastic);
    scroll->setVerticalNormalizedPosition(1);
    // Without inertia the content does not coast after the release, so the spring alone moves it
    // back.
    scroll->setInertia(false);
    ui.Down({540, 960});
    ui.Move({540, 1000});
    ui.Move({540, 1060});
    // The drag starts with the move to 1000, so 1060 gives 60 and not the 100 since the press.
    EXPECT_NEAR(content->anchoredPosition().y, 60, 0.01f);  // measured from where the drag began
    ui.Move({540, 960});
    ui.Move({540, 860});  // pulls the top edge 140 into the view: rubber-banded to less
    EXPECT_GT(content->anchoredPosition().y, -100);
    EXPECT_LT(content->anchoredPosition().y, 0);
    ui.Up({540, 860});
    for (int i = 0; i < 120; ++i) ui.Frame();
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
}

TEST(UiDraw, CanvasGroupAlphaMultipliesDownTheTree) {
    UiWorld ui;
    auto* panel = MakeImage("panel", ui.root(), {400, 400});
    auto* icon = MakeImage("icon", panel->transform(), {50, 50});
    icon->setColor({1, 1, 1, 0.8f});
    MakeImage("badge", icon->transform(), {10, 10});
    panel->gameObject()->AddComponent<CanvasGroup>()->setAlpha(0.5f);
    auto* iconGroup = icon->gameObject()->AddComponent<CanvasGroup>();
    iconGroup->setAlpha(0.5f);

    auto alphas = [&] {
        // std::get throws on another kind of item, so this helper suits scenes that draw plain
        // quads.
        DrawList dl;
        UiSystem::Get()->BuildDrawList(dl);
        std::vector<float> out;
        for (auto& it : dl.items) out.push_back(std::get<DrawQuad>(it).color.a);
        return out;
    };
    auto a = alphas();
    ASSERT_EQ(a.size(), 3u);  // back to front: panel, icon, badge
    // Groups multiply down the tree, while an image's own colour alpha stays with that image: icon
    // gets 0.5 * 0.5 * 0.8 = 0.2, and badge below it 0.5 * 0.5 = 0.25, without the 0.8.
    EXPECT_FLOAT_EQ(a[0], 0.5f);
    EXPECT_FLOAT_EQ(a[1], 0.2f);
    EXPECT_FLOAT_EQ(a[2], 0.25f);
    iconGroup->setIgnoreParentGroups(true);
    a = alphas();
    // Cut off from the panel's group, icon keeps 0.5 * 0.8 and badge 0.5.
    EXPECT_FLOAT_EQ(a[1], 0.4f);
    EXPECT_FLOAT_EQ(a[2], 0.5f);
    iconGroup->setAlpha(0);
    EXPECT_EQ(alphas().size(), 1u);  // fully transparent subtrees are not emitted

    // Drawn through the pipeline above the world: at 1000 + the canvas's sorting order.
    ui.canvas->setSortingOrder(3);
    ui.Frame();
    bool ours = false;
    // This source sits one step below the canvas. The flag turns true only if the source runs and
    // finds nothing drawn yet.
    RenderPipeline::AddSource(1002, [&](DrawList& dl) { ours = dl.items.empty(); });
    const DrawList frame = RenderPipeline::BuildFrame();
    EXPECT_TRUE(ours);  // sources below 1003 run first
    // Just the panel is drawn, as icon's group is still at zero.
    EXPECT_EQ(frame.items.size(), 1u);
}

TEST(UiWidgets, InputFieldTakesTypedKeysWhileFocused) {
    UiWorld ui;
    auto* box = MakeImage("field", ui.root(), {300, 60});
    auto* label = MakeRect("label", box->transform())->gameObject()->AddComponent<Text>();
    auto* field = box->gameObject()->AddComponent<InputField>();
    field->setTextComponent(label);
    std::string submitted;
    field->onSubmit.Add([&](const std::string& s) { submitted = s; });
    auto type = [&](KeyCode k) {
        Input::FeedKeyDown(k);
        ui.Frame();
        Input::FeedKeyUp(k);
        ui.Frame();
    };
    type(KeyCode::A);
    EXPECT_EQ(field->text(), "");  // not focused yet
    ui.Down({540, 960});
    ui.Up({540, 960});
    EXPECT_TRUE(field->isFocused());
    type(KeyCode::H);
    type(KeyCode::I);
    type(KeyCode::Alpha7);
    type(KeyCode::Backspace);
    // The 7 is typed and taken back by Backspace. Letters come out in lower case, as no Shift is
    // held.
    EXPECT_EQ(field->text(), "hi");
    EXPECT_EQ(label->text(), "hi");
    type(KeyCode::Return);
    EXPECT_EQ(submitted, "hi");
    EXPECT_FALSE(field->isFocused());
}

TEST(UiDump, ReportsRectAlphaTextAndTypes) {
    UiWorld ui;
    auto* img = MakeImage("button", ui.root(), {200, 100}, {100, 0});
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "btn_green";
    img->setSprite(sprite);
    img->gameObject()->AddComponent<Button>()->setInteractable(false);
    img->gameObject()->AddComponent<CanvasGroup>()->setAlpha(0.5f);
    auto* label = MakeRect("label", img->transform())->gameObject()->AddComponent<Text>();
    label->setText("Play");
    ui.Frame();
    const auto j = DumpUi(*img->gameObject());
    // The centre lies at 540 + 100, less half the width of 200 gives x 540; 960 less half the
    // height of 100 gives y 910.
    EXPECT_EQ(j["rect"], nlohmann::json({540, 910, 200, 100}));
    EXPECT_EQ(j["sprite"], "btn_green");
    EXPECT_EQ(j["interactable"], false);
    EXPECT_FLOAT_EQ(j["alpha"].get<float>(), 0.5f);
    EXPECT_EQ(j["visible"], true);
    EXPECT_EQ(j["components"], nlohmann::json({"RectTransform", "Image", "Button", "CanvasGroup"}));
    EXPECT_EQ(DumpUi(*label->gameObject())["text"], "Play");
    img->gameObject()->SetActive(false);
    // No frame runs after the switch, so the dump must read the active state at the time of the
    // call.
    EXPECT_EQ(DumpUi(*img->gameObject())["visible"], false);
}

}  // namespace

#include "engine/world/Camera.h"

namespace {

TEST(UiRaycast, WorldSpaceCanvasGoesThroughItsCamera) {
    UiWorld ui(1080, 1920);
    auto* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform()->setPosition({0, 0, -10});
    // The orthographic size is half the visible height, so 10 units fill 1920 pixels.
    camGo->AddComponent<Camera>()->orthographicSize = 5;  // 192 px per unit
    auto* worldGo = GameObject::Create("WorldCanvas");
    auto* worldRect = worldGo->AddComponent<RectTransform>();
    worldGo->AddComponent<Canvas>()->setRenderMode(RenderMode::WorldSpace);
    worldRect->setLocalPosition({0, 0, 0});  // it covered the screen while it was an overlay
    worldRect->setSizeDelta({10, 10});
    MakeImage("badge", worldGo->transform(), {1, 1}, {1, 0});
    // The overlay canvas is switched off, so that badge is the one item drawn.
    ui.canvas->gameObject()->SetActive(false);

    DrawList dl;
    UiSystem::Get()->BuildDrawList(dl);
    ASSERT_EQ(dl.items.size(), 1u);
    const auto& q = std::get<DrawQuad>(dl.items[0]);
    // Badge is 1 unit wide around x 1, so its edges lie half a unit from its centre: the left one
    // at 540 + 96 = 636, the upper one at 960 + 96 = 1056.
    EXPECT_NEAR(q.corners[0].x, 540 + 192 * 0.5f, 0.01f);
    EXPECT_NEAR(q.corners[2].y, 960 + 192 * 0.5f, 0.01f);
    EXPECT_EQ(Names(EventSystem::RaycastAll({540 + 192, 960})), (std::vector<std::string>{"badge"}));
    // 540 is left of badge's edge at 636, and the canvas object was given no graphic of its own to
    // hit.
    EXPECT_TRUE(EventSystem::RaycastAll({540, 960}).empty());
}

}  // namespace
