// A small scene (title, button, draggable tile) driven through fed input and rendered to a PNG,
// the way the headless host drives the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputHook.h"
#include "engine/render/Font.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/TextureFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Follows the pointer by adding each drag step to its own position, and counts starts and ends so
// the test can see that one gesture gives one of each.
class DraggableTile : public Component,
                      public IBeginDragHandler,
                      public IDragHandler,
                      public IEndDragHandler {
public:
    void OnBeginDrag(PointerEventData&) override { ++begins; }
    void OnDrag(PointerEventData& e) override {
        // Screen pixels to canvas units.
        auto* rt = static_cast<RectTransform*>(transform());
        // The tile must sit under a Canvas. At scale 0.5 a step of 15 pixels becomes 30 canvas
        // units.
        const float scale = GetComponentInParent<Canvas>()->scaleFactor();
        rt->setAnchoredPosition(rt->anchoredPosition() + e.delta / scale);
    }
    void OnEndDrag(PointerEventData&) override { ++ends; }
    int begins = 0, ends = 0;
};

RectTransform* UiChild(const char* name, Transform* parent, Vector2 pos, Vector2 size) {
    GameObject* g = GameObject::Create(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    rt->setAnchoredPosition(pos);
    rt->setSizeDelta(size);
    return rt;
}

// Averages two opposite corners. In this scene the result is in screen pixels, so it can be fed
// straight back as a pointer position.
Vector2 Center(RectTransform* rt) {
    Vector3 c[4];
    rt->GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

}  // namespace

TEST(UiFixtureScene, ClickDragAndScreenshot) {
    Engine e;
    Screen::SetSize(540, 960);
    InstallInput(e);
    Input::Reset();

    GameObject* systemObj = GameObject::Create("EventSystem");
    systemObj->AddComponent<EventSystem>();

    GameObject* canvasObj = GameObject::Create("Canvas");
    canvasObj->AddComponent<RectTransform>();
    canvasObj->AddComponent<Canvas>();
    auto* scaler = canvasObj->AddComponent<CanvasScaler>();
    scaler->setUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // 540/1080 and 960/1920 are both 0.5, so width and height ask for the same scale.
    scaler->setReferenceResolution({1080, 1920});

    auto* background = UiChild("Background", canvasObj->transform(), {0, 0}, {1080, 1920});
    background->gameObject()->AddComponent<Image>()->setColor({0.9f, 0.95f, 1.f, 1.f});
    // The background fills the whole canvas, so it is kept out of the pointer search and cannot
    // become a target itself.
    background->gameObject()->GetComponent<Image>()->setRaycastTarget(false);

    auto* title = UiChild("Title", canvasObj->transform(), {0, 700}, {900, 160});
    auto* text = title->gameObject()->AddComponent<Text>();
    text->setFont(Font::Default());
    text->setFontSize(96);
    text->setColor(Color::black());
    text->setAlignment(TextAnchor::MiddleCenter);
    text->setText("Tolvanne");

    auto* buttonRt = UiChild("Button", canvasObj->transform(), {0, 300}, {500, 160});
    buttonRt->gameObject()->AddComponent<Image>()->setColor({0.2f, 0.6f, 0.2f, 1.f});
    auto* button = buttonRt->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });

    auto* tileRt = UiChild("Tile", canvasObj->transform(), {-200, -300}, {200, 200});
    tileRt->gameObject()->AddComponent<Image>()->setColor({0.9f, 0.3f, 0.1f, 1.f});
    auto* tile = tileRt->gameObject()->AddComponent<DraggableTile>();

    // Frames run before positions are read, so that the scaler has applied its factor.
    e.RunFrames(2);
    // The scaler halves everything on a half-size screen.
    EXPECT_NEAR(Center(buttonRt).x, 270, 0.5);
    // Half the screen height is 480, and the offset of 300 units shrinks to 150 pixels.
    EXPECT_NEAR(Center(buttonRt).y, 480 + 150, 0.5);

    const Vector2 b = Center(buttonRt);
    Input::FeedPointerDown(b);
    e.RunFrame(1.0 / 60);
    Input::FeedPointerUp(b);
    e.RunFrames(2);
    EXPECT_EQ(clicks, 1);

    const Vector2 from = Center(tileRt);
    const Vector2 to = from + Vector2{150, 100};
    Input::FeedPointerDown(from);
    e.RunFrame(1.0 / 60);
    // Ten steps of (15, 10) pixels add up to the full way, with a frame after each so the tile
    // receives the moves one by one.
    for (int i = 1; i <= 10; ++i) {
        Input::FeedPointerMove(from + (to - from) * (static_cast<float>(i) / 10));
        e.RunFrame(1.0 / 60);
    }
    Input::FeedPointerUp(to);
    e.RunFrames(2);
    EXPECT_EQ(tile->begins, 1);
    EXPECT_EQ(tile->ends, 1);
    // The tile has moved by 300 by 200 units, which is the 150 by 100 pixels of the gesture.
    EXPECT_NEAR(Center(tileRt).x, to.x, 1.0);
    EXPECT_NEAR(Center(tileRt).y, to.y, 1.0);
    // The count from the earlier click stands: the drag ran below the button and must not add one.
    EXPECT_EQ(clicks, 1);

    auto frame = RenderPipeline::Render(Screen::width(), Screen::height());
    ASSERT_TRUE(frame);
    // Red 0.9 is about 230 of 255 and blue 0.1 about 26, so the bounds leave some room.
    const auto tilePixel = frame->GetPixel(static_cast<int>(to.x), static_cast<int>(to.y));
    EXPECT_GT(tilePixel.r, 200);
    EXPECT_LT(tilePixel.b, 60);
    // 100 pixels left of the centre is still inside, as the button is 250 pixels wide on screen.
    const auto buttonPixel = frame->GetPixel(static_cast<int>(b.x - 100), static_cast<int>(b.y));
    EXPECT_GT(buttonPixel.g, 130);
    EXPECT_LT(buttonPixel.r, 80);
    // The title draws dark glyph pixels inside its rect.
    int dark = 0;
    // The sampled window of 400 by 60 pixels fits inside the title's 450 by 80. The background's
    // red is about 230 there, so values under 100 come from the text.
    const Vector2 t = Center(title);
    for (int x = static_cast<int>(t.x) - 200; x < static_cast<int>(t.x) + 200; ++x)
        for (int y = static_cast<int>(t.y) - 30; y < static_cast<int>(t.y) + 30; ++y)
            dark += frame->GetPixel(x, y).r < 100;
    EXPECT_GT(dark, 200);

    const auto png = std::filesystem::temp_directory_path() / "tolvanne-ui-fixture.png";
    // Kept for a look when TOLVANNE_KEEP_SCREENSHOTS is set.
    std::string error;
    ASSERT_TRUE(SaveTexturePng(*frame, png.string(), &error)) << error;
    auto back = LoadTexture(png.string(), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width(), 540);
    // The same pixel must match exactly after loading, which a flipped image or lossy storage
    // would break.
    EXPECT_EQ(back->GetPixel(static_cast<int>(to.x), static_cast<int>(to.y)), tilePixel);
    if (!std::getenv("TOLVANNE_KEEP_SCREENSHOTS")) std::filesystem::remove(png);
    // The screen size is static state, so 1080 by 1920 is set for tests that run later in this
    // process.
    Screen::SetSize(1080, 1920);
}
