// The rasteriser's fast paths (row fills, per-quad texel columns, skipping what an opaque
// full-screen quad hides, cached text layouts, the band threads) must give the same pixels as
// drawing every pixel the plain way.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/MediaTestSupport.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/Sprites.h"

using namespace engine;
using namespace engine::testing;

namespace {
std::array<Vector2, 4> Rect(float x, float y, float w, float h) {
    return {Vector2{x, y}, Vector2{x, y + h}, Vector2{x + w, y + h}, Vector2{x + w, y}};
}

// Corners of a w×h rect around (cx, cy) turned by degrees.
std::array<Vector2, 4> Turned(float cx, float cy, float w, float h, float degrees) {
    const float r = degrees * 3.14159265f / 180.f, c = std::cos(r), s = std::sin(r);
    auto at = [&](float x, float y) { return Vector2{cx + x * c - y * s, cy + x * s + y * c}; };
    return {at(-w / 2, -h / 2), at(-w / 2, h / 2), at(w / 2, h / 2), at(w / 2, -h / 2)};
}

DrawQuad Quad(std::array<Vector2, 4> corners, Color c, SpritePtr sprite = nullptr) {
    DrawQuad q;
    q.corners = corners;
    q.color = c;
    q.sprite = std::move(sprite);
    return q;
}

DrawText Label(std::string text, std::array<Vector2, 4> corners, int size, TextAnchor anchor, Color c) {
    DrawText t;
    t.text = std::move(text);
    t.corners = corners;
    t.size = size;
    t.alignment = anchor;
    t.color = c;
    return t;
}

// A sprite with opaque, transparent and half-transparent texels and a 9-slice border.
SpritePtr Checker() {
    auto tex = std::make_shared<Texture>("checker", 24, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            const std::uint8_t a = (x + y) % 5 == 0 ? 0 : ((x * y) % 7 == 0 ? 128 : 255);
            tex->SetPixel(
                x, y, Color32{static_cast<std::uint8_t>(x * 10), static_cast<std::uint8_t>(y * 15), 90, a});
        }
    return Sprites::Create(tex, {2, 1, 20, 14}, {0.5f, 0.5f}, 100, {4, 3, 5, 2}, "checker");
}

// Something of every kind the fast paths treat differently, over a full-screen background.
DrawList Scene(float shift) {
    const SpritePtr checker = Checker();
    const SpritePtr tile = Sprites::Placeholder("fast-path-tile");
    DrawList list;
    list.items.emplace_back(
        Quad(Rect(0, 0, 640, 400), Color(0.2f, 0.3f, 0.4f, 1)));  // hides what is before it
    list.items.emplace_back(Quad(Rect(-20, -10, 700, 300), Color(0.1f, 0.8f, 0.2f, 0.6f)));
    list.items.emplace_back(Quad(Rect(10.3f + shift, 12.7f, 200.5f, 90.25f), Color(0.9f, 0.1f, 0.1f, 1)));
    list.items.emplace_back(Quad(Rect(30, 150, 120, 80), Color::white(), checker));
    auto tinted = Quad(Rect(160.5f, 150.25f, 97, 61), Color(0.5f, 0.9f, 1, 1), checker);
    list.items.emplace_back(tinted);
    auto sliced = Quad(Rect(270, 140, 150, 100), Color::white(), checker);
    sliced.type = ImageType::Sliced;
    sliced.borderScale = 2;
    list.items.emplace_back(sliced);
    auto tiled = Quad(Rect(430, 130, 190, 120), Color(1, 1, 1, 0.7f), checker);
    tiled.type = ImageType::Tiled;
    list.items.emplace_back(tiled);
    auto grey = Quad(Rect(500 - shift, 20, 128, 100), Color::white(), tile);
    grey.greyscale = true;
    list.items.emplace_back(grey);
    auto aspect = Quad(Rect(350, 20, 140, 100), Color::white(), tile);
    aspect.preserveAspect = true;
    list.items.emplace_back(aspect);
    list.items.emplace_back(Quad(Turned(120, 300, 150, 70, 23), Color(0.3f, 0.3f, 0.9f, 1)));
    list.items.emplace_back(Quad(Turned(300, 300, 100, 100, -37), Color::white(), checker));
    auto filled = Quad(Rect(420, 260, 120, 120), Color(1, 0.8f, 0, 1), tile);
    filled.type = ImageType::Filled;
    filled.fillMethod = FillMethod::Radial360;
    filled.fillAmount = 0.4f;
    list.items.emplace_back(filled);
    auto flatFilled = Quad(Rect(560, 260, 70, 120), Color(0, 0, 0, 1));
    flatFilled.type = ImageType::Filled;
    flatFilled.fillMethod = FillMethod::Vertical;
    flatFilled.fillAmount = 0.5f;
    list.items.emplace_back(flatFilled);
    auto clipped = Quad(Rect(0, 330, 640, 70), Color(1, 1, 1, 1), checker);
    clipped.clipped = true;
    clipped.clip = {100.5f, 340, 200, 50};
    list.items.emplace_back(clipped);
    list.items.emplace_back(Label("Merge two items to make a better one", Rect(20, 200, 300, 120), 28,
                                  TextAnchor::MiddleCenter, Color::black()));
    list.items.emplace_back(
        Label("12345", Rect(400.5f + shift, 5, 200, 60), 40, TextAnchor::LowerRight, Color(1, 1, 1, 0.6f)));
    auto cut = Label("Clipped and overflowing text runs on", Rect(200, 360, 120, 30), 24,
                     TextAnchor::UpperLeft, Color::white());
    cut.overflowHorizontal = true;
    cut.clipped = true;
    cut.clip = {150, 340, 300, 60};
    list.items.emplace_back(cut);
    return list;
}

std::vector<Color32> Frame(const DrawList& list, bool fast, int w = 640, int h = 400) {
    SoftwareRasterizer::SetFastPaths(fast);
    Texture t("frame", w, h);
    SoftwareRasterizer::DrawFrame(list, t, Color32{0, 0, 0, 255});
    SoftwareRasterizer::SetFastPaths(true);
    return t.pixels();
}

size_t Differences(const std::vector<Color32>& a, const std::vector<Color32>& b) {
    size_t n = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (!(a[i] == b[i])) ++n;
    return n;
}
}  // namespace

TEST(RasterizerFastPaths, FramesMatchThePlainPathPixelForPixel) {
    // Frames in a row: the second and third reuse the text layouts of the first, the shifted one
    // moves texts and quads by fractions of a pixel.
    for (float shift : {0.f, 0.f, 0.37f, 0.f}) {
        SCOPED_TRACE(shift);
        const DrawList list = Scene(shift);
        const auto plain = Frame(list, false);
        EXPECT_EQ(Differences(Frame(list, true), plain), 0u);
    }
}

TEST(RasterizerFastPaths, SmallTargetsAndNoFullScreenQuadMatchToo) {
    // Without the background quad the clear shows through; a small target is drawn in one band.
    DrawList list = Scene(0);
    list.items.erase(list.items.begin());
    EXPECT_EQ(Differences(Frame(list, true), Frame(list, false)), 0u);
    EXPECT_EQ(Differences(Frame(list, true, 200, 150), Frame(list, false, 200, 150)), 0u);
}

TEST(RasterizerFastPaths, AnOpaqueFullScreenQuadHidesWhatIsBeforeIt) {
    DrawList list;
    list.items.emplace_back(Quad(Rect(0, 0, 50, 50), Color::red()));
    list.items.emplace_back(Quad(Rect(-1, -1, 402, 302), Color(0, 0, 1, 1)));
    list.items.emplace_back(Quad(Rect(10, 10, 20, 20), Color(0, 1, 0, 0.5f)));
    const auto fast = Frame(list, true, 400, 300);
    EXPECT_EQ(Differences(fast, Frame(list, false, 400, 300)), 0u);
    Texture t("t", 400, 300);
    t.pixels() = fast;
    EXPECT_EQ(t.GetPixel(40, 40), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(t.GetPixel(20, 20), (Color32{0, 128, 127, 255}));

    // Not full-screen (one pixel short), not opaque, or clipped: what is behind still shows.
    for (auto cover :
         {Quad(Rect(0, 0, 400, 299), Color(0, 0, 1, 1)), Quad(Rect(0, 0, 400, 300), Color(0, 0, 1, 0.99f)),
          Quad(Rect(0, 0, 400, 300), Color(0, 0, 1, 1), Checker())}) {
        list.items[1] = cover;
        EXPECT_EQ(Differences(Frame(list, true, 400, 300), Frame(list, false, 400, 300)), 0u);
    }
    auto clippedCover = Quad(Rect(-1, -1, 402, 302), Color(0, 0, 1, 1));
    clippedCover.clipped = true;
    clippedCover.clip = {0, 25, 400, 275};
    list.items[1] = clippedCover;
    const auto clipped = Frame(list, true, 400, 300);
    EXPECT_EQ(Differences(clipped, Frame(list, false, 400, 300)), 0u);
    t.pixels() = clipped;
    EXPECT_EQ(t.GetPixel(5, 5), kRed);  // below the clip the quad behind shows
    EXPECT_EQ(t.GetPixel(40, 40), (Color32{0, 0, 255, 255}));
}
