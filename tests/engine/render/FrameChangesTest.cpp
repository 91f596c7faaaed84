// Frames redrawn only where they changed: after each kind of change the pixels are those of a
// frame drawn whole, the regions cover the change and little else, and an unchanged frame is not
// drawn at all.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/render/RenderPipeline.h"
#include "engine/render/SoftwareRasterizer.h"

using namespace engine;

namespace {

constexpr int kW = 320, kH = 480;

std::array<Vector2, 4> Rect(float x, float y, float w, float h) {
    return {Vector2{x, y}, Vector2{x, y + h}, Vector2{x + w, y + h}, Vector2{x + w, y}};
}

DrawQuad Quad(std::array<Vector2, 4> corners, Color c, SpritePtr sprite = nullptr) {
    DrawQuad q;
    q.corners = corners;
    q.color = c;
    q.sprite = std::move(sprite);
    return q;
}

DrawText Label(std::string text, std::array<Vector2, 4> corners) {
    DrawText t;
    t.text = std::move(text);
    t.corners = corners;
    t.size = 24;
    t.font = Font::Default();
    t.color = Color{0.1f, 0.1f, 0.1f, 1};
    return t;
}

// A scene of its own as the pipeline's only source: a background, a textured sprite, a few
// panels and texts.
class FrameChangesTest : public ::testing::Test {
protected:
    FrameChangesTest() {
        texture = std::make_shared<Texture>("checks", 8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                texture->SetPixel(x, y, (x + y) % 2 ? Color32{200, 40, 40, 255} : Color32{40, 40, 200, 255});
        auto sprite = std::make_shared<Sprite>();
        sprite->name = "checks";
        sprite->texture = texture;
        sprite->rect = {0, 0, 8, 8};
        // The cases below reach items by index: 0 background, 1 sprite, 2 translucent panel, 3
        // text, 4 yellow panel. Adding or reordering items ahead of them would break those cases.
        list.items.push_back(Quad(Rect(0, 0, kW, kH), Color{0.9f, 0.85f, 0.7f, 1}));
        list.items.push_back(Quad(Rect(20, 300, 80, 80), Color::white(), sprite));
        list.items.push_back(Quad(Rect(150, 320, 60, 40), Color{0.2f, 0.6f, 0.2f, 0.5f}));
        list.items.push_back(Label("Level 3", Rect(40, 100, 200, 40)));
        list.items.push_back(Quad(Rect(230, 40, 30, 30), Color{0.9f, 0.9f, 0.2f, 1}));
        // The source copies the list as it stands at each call, so a test changes the scene by
        // editing the list. It captures this, so the destructor has to remove it.
        token = RenderPipeline::AddSource(0, [this](DrawList& out) { out.items = list.items; });
    }
    ~FrameChangesTest() override { RenderPipeline::RemoveSource(token); }

    // What drawing the current list whole gives.
    Texture Whole() const {
        Texture t("whole", kW, kH);
        // The same list goes straight to the rasterizer, past the pipeline and the frame it keeps,
        // so nothing of an earlier frame can show in the reference.
        SoftwareRasterizer::DrawFrame(list, t, Color32{0, 0, 0, 255});
        return t;
    }

    std::shared_ptr<Texture> texture;
    DrawList list;
    int token = 0;
};

long long Area(const std::vector<PixelRect>& regions) {
    long long a = 0;
    // One side is widened first so the product is computed in 64 bits. Overlapping regions count
    // twice, which makes the limit stricter.
    for (const auto& r : regions) a += static_cast<long long>(r.width) * r.height;
    return a;
}

TEST_F(FrameChangesTest, EachKindOfChangeIsRedrawnAsAWholeFrameWouldBe) {
    struct Case {
        const char* name;
        std::function<void(DrawList&, Texture&)> change;
        long long mostArea;  // the regions' area at most: the change's places, not the screen
    };
    // The limits leave a small margin round the change: 64 * 44 is the 60 * 40 panel with 2 pixels
    // more on each side. A move counts twice, for the place left and the place taken.
    const std::vector<Case> cases = {
        {"a panel moves",
         [](DrawList& l, Texture&) { std::get<DrawQuad>(l.items[4]).corners = Rect(240, 50, 30, 30); },
         40 * 40 * 2},
        {"a translucent panel fades",
         [](DrawList& l, Texture&) { std::get<DrawQuad>(l.items[2]).color.a = 0.25f; }, 64 * 44},
        {"a text changes", [](DrawList& l, Texture&) { std::get<DrawText>(l.items[3]).text = "Level 4"; },
         204 * 44},
        {"a sprite's pixels change in place",
         [](DrawList&, Texture& t) {
             // The draw list stays the same here; the change is in the texture's pixels alone, so
             // comparing just the items would miss it.
             t.SetPixel(3, 3, Color32{0, 255, 0, 255});
         },
         84 * 84},
        {"a panel goes", [](DrawList& l, Texture&) { l.items.erase(l.items.begin() + 2); }, 64 * 44},
        {"a panel comes",
         [](DrawList& l, Texture&) {
             l.items.insert(l.items.begin() + 3, Quad(Rect(100, 200, 20, 20), Color{0, 0, 0, 1}));
         },
         24 * 24},
        {"a text that overflows its rect changes",
         [](DrawList& l, Texture&) {
             // The text may now run past its 200-pixel box, so the limit is the whole screen.
             auto& t = std::get<DrawText>(l.items[3]);
             t.overflowHorizontal = true;
             t.text = "Level 3, and a good deal more than fits";
         },
         kW * kH},
    };
    const DrawList start = list;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This restores the items but not the texture they share, so the pixel set green stays
        // green in later cases. The comparison holds all the same, since the reference reads the
        // same texture.
        list = start;
        // A settled frame first: drawn once, then unchanged.
        RenderPipeline::Render(kW, kH);
        {
            // The inner scope drops this result before the next call. If it were kept, its frame
            // would be held elsewhere and drawn whole into a new one, as the next test shows.
            const auto same = RenderPipeline::RenderChanges(kW, kH);
            EXPECT_FALSE(same.changed);
            EXPECT_TRUE(same.regions.empty());
        }
        c.change(list, *texture);
        const long long before = RenderPipeline::framesDrawn();
        const auto drawn = RenderPipeline::RenderChanges(kW, kH);
        EXPECT_TRUE(drawn.changed);
        EXPECT_EQ(RenderPipeline::framesDrawn(), before + 1);
        EXPECT_LE(Area(drawn.regions), c.mostArea);
        const Texture whole = Whole();
        ASSERT_TRUE(drawn.frame);
        EXPECT_EQ(drawn.frame->pixels(), whole.pixels());
    }
}

TEST_F(FrameChangesTest, AFrameHeldElsewhereOrOfAnotherSizeIsDrawnWhole) {
    const auto held = RenderPipeline::Render(kW, kH);  // a screenshot keeps it
    std::get<DrawQuad>(list.items[4]).color = Color{0, 0, 1, 1};
    const auto drawn = RenderPipeline::RenderChanges(kW, kH);
    EXPECT_TRUE(drawn.changed);
    // With changed set, an empty region list means the whole frame; with changed clear, it means
    // there is nothing to redraw.
    EXPECT_TRUE(drawn.regions.empty());
    // Drawing into the held frame would alter the screenshot under its holder, so a new texture
    // comes out.
    EXPECT_NE(drawn.frame, held);
    EXPECT_EQ(drawn.frame->pixels(), Whole().pixels());

    const auto resized = RenderPipeline::RenderChanges(kW / 2, kH / 2);
    EXPECT_TRUE(resized.changed);
    EXPECT_TRUE(resized.regions.empty());
    EXPECT_EQ(resized.frame->width(), kW / 2);
}

}  // namespace
