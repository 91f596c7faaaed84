/*
 * Checks what the render pipeline draws by rendering small scenes and reading single pixels back.
 * The fixture provides a 200 x 400 screen and a tagged camera with a blue background, and
 * MakeSprite adds textured sprites at world positions. Pixels count from the bottom left, the
 * world origin is at (100, 200) and one unit is 40 pixels. Scene changes show once Render or a new
 * engine frame produces another picture.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "engine/MediaTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderPipeline.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"

using namespace engine;
using namespace engine::testing;

namespace {
class WorldRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(200, 400);
        auto* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform()->setPosition({0, 0, -10});
        camera_ = go->AddComponent<Camera>();
        // The alpha of 0.3 is there to show that the background still comes out as full blue.
        camera_->backgroundColor = Color(0, 0, 1, 0.3f);
    }
    // Restores the whole settings object, copied when the fixture was constructed, before SetUp
    // changed the screen size.
    void TearDown() override { Application::settings() = saved_; }

    // A 1×1 unit sprite (40 px on this screen): left half of colour a, right half b.
    SpriteRenderer* MakeSprite(Vector3 pos, Color32 a, Color32 b, int order = 0) {
        auto tex = SolidTexture(100, 100, a);
        for (int y = 0; y < 100; ++y)
            for (int x = 50; x < 100; ++x) tex->SetPixel(x, y, b);
        auto* r = GameObject::Create("sprite")->AddComponent<SpriteRenderer>();
        r->sprite = Sprites::Create(tex, {0, 0, 100, 100});
        r->transform()->setPosition(pos);
        r->sortingOrder = order;
        return r;
    }

    ApplicationSettings saved_ = Application::settings();
    Engine engine_;
    Camera* camera_ = nullptr;
};
}  // namespace

TEST_F(WorldRenderTest, SpritesAppearWhereTheCameraSeesThem) {
    // Centred on pixel (140, 200), the sprite covers 120 to 160 across and 180 to 220 up, so (140,
    // 221) lies just above it.
    SpriteRenderer* s = MakeSprite({1, 0, 0}, kRed, kRed);
    RenderPipeline::Render(200, 400);
    EXPECT_EQ(RenderPipeline::ReadPixel(140, 200), kRed);   // (1, 0) is 40 px right of centre
    EXPECT_EQ(RenderPipeline::ReadPixel(100, 200), kBlue);  // background, drawn opaque
    EXPECT_EQ(RenderPipeline::ReadPixel(140, 221), kBlue);
    s->transform()->setLocalScale({2, 2, 1});
    s->color = Color(1, 1, 1, 0.5f);
    RenderPipeline::Render(200, 400);
    // At double scale the sprite reaches up to 240, so 235 is now inside. Half-transparent red
    // over blue leaves about half of each channel, and the tolerance of 1 allows for rounding
    // 127.5 either way.
    const Color32 half = RenderPipeline::ReadPixel(140, 235);
    EXPECT_NEAR(half.r, 128, 1);
    EXPECT_NEAR(half.b, 127, 1);
    // Moving the camera moves the picture the other way; disabled renderers are not drawn.
    camera_->transform()->setPosition({1, 0, -10});
    RenderPipeline::Render(200, 400);
    EXPECT_NE(RenderPipeline::ReadPixel(100, 200), kBlue);
    s->setEnabled(false);
    RenderPipeline::Render(200, 400);
    EXPECT_EQ(RenderPipeline::ReadPixel(100, 200), kBlue);
}

TEST_F(WorldRenderTest, SortingOrderBeatsCreationOrderAndFlipMirrors) {
    // The sprite meant to be in front is created first, so creation order alone would put it
    // underneath.
    SpriteRenderer* front = MakeSprite({0, 0, 0}, kGreen, kGreen, 5);
    MakeSprite({0, 0, 0}, kRed, kRed, 1);
    RenderPipeline::Render(200, 400);
    EXPECT_EQ(RenderPipeline::ReadPixel(100, 200), kGreen);
    // The layer is compared before the order: -1 puts this sprite below the red one despite its
    // order of 5 against 1.
    front->sortingLayer = -1;
    RenderPipeline::Render(200, 400);
    EXPECT_EQ(RenderPipeline::ReadPixel(100, 200), kRed);
    Object::DestroyImmediate(front->gameObject());

    // Three units up is pixel row 200 + 120 = 320, clear of the red sprite left at the centre. The
    // halves meet at x = 100, so 90 and 110 sample one each.
    SpriteRenderer* halves = MakeSprite({0, 3, 0}, kRed, kGreen, 9);
    RenderPipeline::Render(200, 400);
    EXPECT_EQ(RenderPipeline::ReadPixel(90, 320), kRed);
    EXPECT_EQ(RenderPipeline::ReadPixel(110, 320), kGreen);
    halves->flipX = true;
    RenderPipeline::Render(200, 400);
    EXPECT_EQ(RenderPipeline::ReadPixel(90, 320), kGreen);
    EXPECT_EQ(RenderPipeline::ReadPixel(110, 320), kRed);
}

// Renderers tied on layer, order and distance draw in the order they were last enabled, however
// many come and go in between: the newest enabled is on top.
TEST_F(WorldRenderTest, TiesDrawInTheOrderRenderersWereLastEnabled) {
    // The position in this list is the sprite index used by the steps below, and each colour
    // identifies its sprite.
    const Color32 colours[] = {kRed, kGreen, kBlue, kWhite, kBlack};
    std::vector<SpriteRenderer*> sprites;
    for (const Color32 c : colours) sprites.push_back(MakeSprite({0, 0, 0}, c, c));
    // Renders anew on each call, so a change made just before it is seen.
    const auto top = [] {
        RenderPipeline::Render(200, 400);
        return RenderPipeline::ReadPixel(100, 200);
    };
    EXPECT_EQ(top(), kBlack);
    // Switches one sprite on or off and names the colour that must then be on top.
    struct Step {
        int sprite;
        bool enable;
        Color32 top;
    };
    // Enabling moves a sprite to the top of the stack, and disabling takes it out without
    // disturbing the rest. From 0 1 2 3 4, switching 0 off and on gives 1 2 3 4 0. Removing 4, 1
    // and 0 leaves 2 3 with white on top, and removing 3 leaves blue. The last step ends with 2 0
    // 4.
    const Step steps[] = {
        {0, false, kBlack}, {0, true, kRed},   {4, false, kRed},  {1, false, kRed},
        {0, false, kWhite}, {3, false, kBlue}, {1, true, kGreen}, {2, false, kGreen},
        {2, true, kBlue},   {1, false, kBlue}, {0, true, kRed},   {4, true, kBlack},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        // Names the step index in a failure message, since all steps share the same check.
        SCOPED_TRACE(i);
        sprites[static_cast<std::size_t>(steps[i].sprite)]->setEnabled(steps[i].enable);
        EXPECT_EQ(top(), steps[i].top);
    }
    // A destroyed renderer leaves the one below it on top.
    Object::DestroyImmediate(sprites[4]->gameObject());
    EXPECT_EQ(top(), kRed);
}

TEST_F(WorldRenderTest, SourcesDrawInOrderAndCanBeRemoved) {
    // The first argument places a source relative to the camera's own drawing: 10 comes after it
    // and -5 before. The returned id is what RemoveSource needs later.
    const int ui = RenderPipeline::AddSource(10, [](DrawList& list) {
        DrawQuad q;
        q.corners = {Vector2{0, 0}, Vector2{0, 50}, Vector2{50, 50}, Vector2{50, 0}};
        q.color = Color::white();
        list.items.emplace_back(q);
    });
    const int behind = RenderPipeline::AddSource(-5, [](DrawList& list) {
        DrawQuad q;
        q.corners = {Vector2{0, 0}, Vector2{0, 400}, Vector2{200, 400}, Vector2{200, 0}};
        q.color = Color::red();
        list.items.emplace_back(q);
    });
    const DrawList frame = RenderPipeline::BuildFrame();
    // The three items are the red quad, the camera's background and the white quad, in that order.
    // There are no sprites in this scene.
    ASSERT_EQ(frame.items.size(), 3u);
    EXPECT_EQ(std::get<DrawQuad>(frame.items[0]).color, Color::red());
    EXPECT_EQ(std::get<DrawQuad>(frame.items[2]).color, Color::white());
    RenderPipeline::Render(200, 400);
    EXPECT_EQ(RenderPipeline::ReadPixel(10, 10), kWhite);
    EXPECT_EQ(RenderPipeline::ReadPixel(100, 300), kBlue);  // the camera clears over the red
    RenderPipeline::RemoveSource(ui);
    RenderPipeline::RemoveSource(behind);
    // With both sources and the camera gone, nothing adds to the draw list, and the rendered
    // picture is black rather than the previous frame.
    Object::DestroyImmediate(camera_->gameObject());
    const auto black = RenderPipeline::Render(200, 400);
    EXPECT_EQ(black->GetPixel(10, 10), kBlack);
    EXPECT_EQ(RenderPipeline::BuildFrame().items.size(), 0u);
}

TEST_F(WorldRenderTest, ReadPixelDrawsAFrameNotDrawnYet) {
    Screen::SetSize(200, 400);
    SpriteRenderer* s = MakeSprite({1, 0, 0}, kRed, kRed);
    engine_.RunFrame(1.0 / 60);
    // No Render call comes first: the frame is drawn by this read.
    EXPECT_EQ(RenderPipeline::ReadPixel(140, 200), kRed);
    s->setEnabled(false);
    // The drawn picture is kept for the rest of the engine frame, so disabling the sprite shows
    // only after the next RunFrame.
    EXPECT_EQ(RenderPipeline::ReadPixel(140, 200), kRed);  // this frame was already drawn
    engine_.RunFrame(1.0 / 60);
    EXPECT_EQ(RenderPipeline::ReadPixel(140, 200), kBlue);
}
