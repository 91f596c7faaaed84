/*
 * Draws quads and text into small textures with the software rasteriser and checks single pixels
 * on either side of an edge, plus counts over whole areas. Rect and Flat build the input,
 * CountWhere and Dark measure the result. Most tests call FillQuad or FillText directly; the last
 * one draws a list with Draw and compares it with the same items drawn one by one. A texture keeps
 * what was drawn before, so where a test draws into it repeatedly, the order of the steps matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/MediaTestSupport.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/Sprites.h"

using namespace engine;
using namespace engine::testing;

namespace {
// Corners run clockwise from the lower left. Rect(10, 20, 20, 20) gives (10, 20), (10, 40), (30,
// 40), (30, 20).
std::array<Vector2, 4> Rect(float x, float y, float w, float h) {
    return {Vector2{x, y}, Vector2{x, y + h}, Vector2{x + w, y + h}, Vector2{x + w, y}};
}

// Without a sprite the quad is plain colour. Everything else keeps its DrawQuad defaults, and the
// tests change single fields afterwards.
DrawQuad Flat(std::array<Vector2, 4> corners, Color c) {
    DrawQuad q;
    q.corners = corners;
    q.color = c;
    return q;
}

// x1 and y1 are excluded, so 0, 0, 100, 100 visits 10,000 pixels.
int CountWhere(const Texture& t, int x0, int y0, int x1, int y1, const std::function<bool(Color32)>& pred) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (pred(t.GetPixel(x, y))) ++n;
    return n;
}

// All three channels must be below the middle, so the faint edge pixels of black text on white do
// not count as ink.
bool Dark(Color32 c) {
    return c.r < 128 && c.g < 128 && c.b < 128;
}
}  // namespace

TEST(Rasterizer, FlatQuadCoversPixelCentresInside) {
    Texture t("t", 100, 100);
    t.Fill(kBlack);
    SoftwareRasterizer::FillQuad(Flat(Rect(10, 20, 20, 20), Color::red()), t);
    EXPECT_EQ(t.GetPixel(10, 20), kRed);
    // The quad ends at x = 30. Pixel 29 has its centre at 29.5 and is covered; pixel 30 has it at
    // 30.5 and is not.
    EXPECT_EQ(t.GetPixel(29, 39), kRed);
    EXPECT_EQ(t.GetPixel(30, 20), kBlack);
    EXPECT_EQ(t.GetPixel(9, 20), kBlack);
    EXPECT_EQ(t.GetPixel(10, 40), kBlack);
    // 20 x 20 pixels, so no edge gains or loses a row.
    EXPECT_EQ(CountWhere(t, 0, 0, 100, 100, [](Color32 c) { return c == kRed; }), 400);
    // y counts from the bottom: the first stored row is the top.
    EXPECT_EQ(t.pixels()[static_cast<size_t>(99 - 20) * 100 + 10], kRed);
}

TEST(Rasterizer, AlphaBlendsSourceOver) {
    Texture t("t", 4, 4);
    t.Fill(kWhite);
    SoftwareRasterizer::FillQuad(Flat(Rect(0, 0, 4, 4), Color(1, 0, 0, 0.5f)), t);
    const Color32 c = t.GetPixel(1, 1);
    EXPECT_EQ(c.r, 255);
    // Half of white's 255 is 127.5, which may round either way; hence the tolerance.
    EXPECT_NEAR(c.g, 127, 1);
    EXPECT_NEAR(c.b, 127, 1);
    EXPECT_EQ(c.a, 255);
    // Onto a transparent target the alpha builds up.
    Texture clear("c", 4, 4);
    // This target was never filled and starts with alpha 0, so half opaque blue leaves an alpha of
    // about 128.
    SoftwareRasterizer::FillQuad(Flat(Rect(0, 0, 4, 4), Color(0, 0, 1, 0.5f)), clear);
    EXPECT_NEAR(clear.GetPixel(0, 0).a, 128, 1);
    // Fully transparent colours draw nothing.
    SoftwareRasterizer::FillQuad(Flat(Rect(0, 0, 4, 4), Color(0, 1, 0, 0)), t);
    // c was read before the other target was drawn to, so t must still hold exactly that colour.
    EXPECT_EQ(t.GetPixel(1, 1), c);
}

TEST(Rasterizer, LinearFillsLeaveTheRestUntouched) {
    struct Case {
        FillMethod method;
        int origin;
        Vector2 filled, untouched;
    };
    // Origin 0 fills from the left or the bottom, origin 1 from the right or the top. Half of 100
    // puts the edge at 50, between the centres 49.5 and 50.5, so pixels 49 and 50 fall on
    // different sides.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, {49, 50}, {50, 50}},
        {FillMethod::Horizontal, 1, {50, 50}, {49, 50}},
        {FillMethod::Vertical, 0, {50, 49}, {50, 50}},
        {FillMethod::Vertical, 1, {50, 50}, {50, 49}},
    };
    for (const auto& c : cases) {
        Texture t("t", 100, 100);
        t.Fill(kBlack);
        DrawQuad q = Flat(Rect(0, 0, 100, 100), Color::green());
        q.type = ImageType::Filled;
        q.fillMethod = c.method;
        q.fillOrigin = c.origin;
        q.fillAmount = 0.5f;
        SoftwareRasterizer::FillQuad(q, t);
        const auto px = [&](Vector2 p) { return t.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)); };
        EXPECT_EQ(px(c.filled), kGreen) << static_cast<int>(c.method) << "/" << c.origin;
        EXPECT_EQ(px(c.untouched), kBlack) << static_cast<int>(c.method) << "/" << c.origin;
        // The two probes only look beside the edge; the count shows that exactly half of the
        // 10,000 pixels are filled.
        EXPECT_EQ(CountWhere(t, 0, 0, 100, 100, [](Color32 p) { return p == kGreen; }), 5000);
    }
}

TEST(Rasterizer, RadialFillsSweepFromTheirOrigin) {
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        std::vector<Vector2> filled, untouched;
    };
    // Clockwise from the bottom passes lower left, upper left, upper right, then lower right, so
    // 0.75 leaves only the lower right. Origin 2 of Radial360 starts at the top, where a clockwise
    // half covers the right side. For Radial90 origin 2 is the top right corner, and clockwise
    // starts down the right edge.
    const Case cases[] = {
        // From the bottom, a quarter turn clockwise covers the lower left.
        {FillMethod::Radial360, 0, true, 0.25f, {{25, 25}}, {{75, 25}, {25, 75}, {75, 75}}},
        {FillMethod::Radial360, 0, false, 0.25f, {{75, 25}}, {{25, 25}, {25, 75}, {75, 75}}},
        {FillMethod::Radial360, 2, true, 0.5f, {{75, 75}, {75, 25}}, {{25, 25}, {25, 75}}},
        {FillMethod::Radial360, 0, true, 0.75f, {{25, 25}, {25, 75}, {75, 75}}, {{75, 25}}},
        // Corner origin bottom left: clockwise starts along the left edge.
        {FillMethod::Radial90, 0, true, 0.5f, {{20, 80}}, {{80, 20}}},
        {FillMethod::Radial90, 0, false, 0.5f, {{80, 20}}, {{20, 80}}},
        {FillMethod::Radial90, 2, true, 0.5f, {{80, 20}}, {{20, 80}}},
        // Edge origin bottom: clockwise starts on the left side.
        {FillMethod::Radial180, 0, true, 0.5f, {{20, 50}, {20, 5}}, {{80, 50}, {80, 5}}},
        {FillMethod::Radial180, 1, false, 0.5f, {{50, 20}}, {{50, 80}}},
    };
    for (const auto& c : cases) {
        Texture t("t", 100, 100);
        t.Fill(kBlack);
        DrawQuad q = Flat(Rect(0, 0, 100, 100), Color::blue());
        q.type = ImageType::Filled;
        q.fillMethod = c.method;
        q.fillOrigin = c.origin;
        q.fillClockwise = c.clockwise;
        q.fillAmount = c.amount;
        SoftwareRasterizer::FillQuad(q, t);
        // Names the failing case in the messages, since all cases share the same checks.
        const std::string what = std::to_string(static_cast<int>(c.method)) + "/" + std::to_string(c.origin) +
                                 (c.clockwise ? " cw " : " ccw ") + std::to_string(c.amount);
        for (const auto& p : c.filled)
            EXPECT_EQ(t.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)), kBlue)
                << what << " at " << p.x << "," << p.y;
        for (const auto& p : c.untouched)
            EXPECT_EQ(t.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)), kBlack)
                << what << " at " << p.x << "," << p.y;
        const int n = CountWhere(t, 0, 0, 100, 100, [](Color32 p) { return p == kBlue; });
        // The amount is a share of the angle. It equals the share of the area here because each
        // sweep ends on a symmetry line of the square: Radial90 at 0.25 would turn 22.5 degrees
        // and cover about 2071 pixels, not 2500. The tolerance allows for pixels along slanted
        // edges.
        EXPECT_NEAR(n, 10000 * c.amount, 150) << what;
    }
    // Empty and full fills.
    Texture t("t", 10, 10);
    DrawQuad q = Flat(Rect(0, 0, 10, 10), Color::blue());
    q.type = ImageType::Filled;
    q.fillMethod = FillMethod::Radial360;
    // The texture starts transparent, so any pixel with alpha above 0 would show that an empty
    // fill drew something.
    q.fillAmount = 0;
    SoftwareRasterizer::FillQuad(q, t);
    EXPECT_EQ(CountWhere(t, 0, 0, 10, 10, [](Color32 p) { return p.a > 0; }), 0);
    // A full sweep must leave no gap where its end meets its start.
    q.fillAmount = 1;
    SoftwareRasterizer::FillQuad(q, t);
    EXPECT_EQ(CountWhere(t, 0, 0, 10, 10, [](Color32 p) { return p == kBlue; }), 100);
}

TEST(Rasterizer, ClipRectCutsQuadsAndText) {
    Texture t("t", 100, 100);
    t.Fill(kBlack);
    DrawQuad q = Flat(Rect(0, 0, 100, 100), Color::red());
    q.clipped = true;
    // Position and size, not two corners: x from 10 to 49 and y from 20 to 49, which makes 40 x 30
    // = 1200 pixels.
    q.clip = {10, 20, 40, 30};
    SoftwareRasterizer::FillQuad(q, t);
    EXPECT_EQ(CountWhere(t, 0, 0, 100, 100, [](Color32 p) { return p == kRed; }), 1200);
    EXPECT_EQ(t.GetPixel(10, 20), kRed);
    EXPECT_EQ(t.GetPixel(49, 49), kRed);
    EXPECT_EQ(t.GetPixel(50, 49), kBlack);
    EXPECT_EQ(t.GetPixel(10, 50), kBlack);

    Texture w("w", 200, 60);
    w.Fill(kWhite);
    DrawText text;
    text.text = "WWWWWWWWWW";
    text.size = 30;
    text.corners = Rect(0, 0, 200, 60);
    // With wrapping off and overflow on, the row of letters runs well past x = 60, so only the
    // clip can stop it.
    text.wrap = false;
    text.overflowHorizontal = true;
    text.clipped = true;
    text.clip = {0, 0, 60, 60};
    SoftwareRasterizer::FillText(text, w);
    EXPECT_GT(CountWhere(w, 0, 0, 60, 60, Dark), 0);
    // Tests for anything not white instead of Dark, so that even a faint edge pixel beyond the
    // clip fails.
    EXPECT_EQ(CountWhere(w, 60, 0, 200, 60, [](Color32 p) { return p != kWhite; }), 0);
}

TEST(Rasterizer, SlicedBordersKeepTheirSize) {
    // 30×30 sprite: a 10 px red frame around a green centre.
    auto tex = SolidTexture(30, 30, kGreen);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if (x < 10 || x >= 20 || y < 10 || y >= 20) tex->SetPixel(x, y, kRed);
    // The four borders of 10 leave a 10 x 10 centre, which is exactly the green part.
    const SpritePtr framed = Sprites::Create(tex, {0, 0, 30, 30}, {0.5f, 0.5f}, 100, {10, 10, 10, 10});
    Texture t("t", 120, 80);
    t.Fill(kBlack);
    DrawQuad q;
    q.sprite = framed;
    q.type = ImageType::Sliced;
    q.corners = Rect(0, 0, 120, 80);
    SoftwareRasterizer::FillQuad(q, t);
    // On 120 px the borders take 0 to 9 and 110 to 119, and the centre stretches over 10 to 109.
    // Vertically they take 0 to 9 and 70 to 79.
    for (int x : {0, 9, 110, 119}) EXPECT_EQ(t.GetPixel(x, 40), kRed) << x;
    for (int x : {10, 60, 109}) EXPECT_EQ(t.GetPixel(x, 40), kGreen) << x;
    for (int y : {0, 9, 70, 79}) EXPECT_EQ(t.GetPixel(60, y), kRed) << y;
    for (int y : {10, 69}) EXPECT_EQ(t.GetPixel(60, y), kGreen) << y;
    // Borders scale with borderScale (sprites of another density than the canvas).
    q.borderScale = 2;
    // Draws over the previous result, which an opaque sprite covers completely. Borders are now 20
    // px, so 15 and 104 are frame and 21 is centre.
    SoftwareRasterizer::FillQuad(q, t);
    EXPECT_EQ(t.GetPixel(15, 40), kRed);
    EXPECT_EQ(t.GetPixel(104, 40), kRed);
    EXPECT_EQ(t.GetPixel(21, 40), kGreen);
    EXPECT_EQ(t.GetPixel(60, 21), kGreen);
    // The same q is used for the checks below, so the scale must go back to 1 for them.
    q.borderScale = 1;
    // Simple drawing stretches the frame instead: 40 px wide on this quad.
    q.type = ImageType::Simple;
    SoftwareRasterizer::FillQuad(q, t);
    // 30 px drawn over 120 px is four times as wide, so the 10 px frame reaches to x = 39.
    EXPECT_EQ(t.GetPixel(30, 40), kRed);
    // Tiled repeats the sprite at its own size.
    Texture tiles("tiles", 90, 30);
    q.type = ImageType::Tiled;
    q.corners = Rect(0, 0, 90, 30);
    SoftwareRasterizer::FillQuad(q, tiles);
    // Three copies of 30 px fit. Each has frame in its first and last 10 px, so 5, 35 and 65 are
    // frame and 15, 45 and 75 are centres.
    for (int x : {5, 35, 65}) EXPECT_EQ(tiles.GetPixel(x, 15), kRed) << x;
    for (int x : {15, 45, 75}) EXPECT_EQ(tiles.GetPixel(x, 15), kGreen) << x;
    // Borders wider than the quad shrink together; no centre remains.
    Texture small("s", 10, 10);
    q.type = ImageType::Sliced;
    q.corners = Rect(0, 0, 10, 10);
    SoftwareRasterizer::FillQuad(q, small);
    // Two borders of 10 px on a 10 px quad get 5 px each, so every pixel is frame.
    EXPECT_EQ(CountWhere(small, 0, 0, 10, 10, [](Color32 p) { return p == kRed; }), 100);
}

TEST(Rasterizer, SpriteTintGreyscaleAspectAndRotation) {
    const SpritePtr white = Sprites::Create(SolidTexture(40, 20, kWhite), {0, 0, 40, 20});
    Texture t("t", 100, 100);
    t.Fill(kBlack);
    DrawQuad q;
    q.sprite = white;
    // The sprite is white, so the drawn colour is the tint itself, with 0.5 becoming 128.
    q.color = Color(1, 0.5f, 0, 1);
    q.corners = Rect(0, 0, 100, 100);
    q.preserveAspect = true;
    SoftwareRasterizer::FillQuad(q, t);
    // 2:1 sprite in a square: 100×50, centred vertically.
    EXPECT_EQ(t.GetPixel(50, 50), (Color32{255, 128, 0, 255}));
    EXPECT_EQ(t.GetPixel(50, 24), kBlack);
    // The 50 px high image covers rows 25 to 74.
    EXPECT_EQ(t.GetPixel(50, 25), (Color32{255, 128, 0, 255}));
    EXPECT_EQ(t.GetPixel(50, 75), kBlack);

    q.preserveAspect = false;
    q.greyscale = true;
    q.color = Color::red();
    SoftwareRasterizer::FillQuad(q, t);
    // Row 90 was outside the earlier image, so this also shows that the sprite now fills the whole
    // quad.
    const Color32 g = t.GetPixel(50, 90);
    EXPECT_EQ(g.r, g.g);
    EXPECT_EQ(g.g, g.b);
    // Grey is a weighted sum of the channels; red weighs about 0.3, and 0.299 x 255 is about 76.
    EXPECT_NEAR(g.r, 76, 1);

    // A square turned 45° about (50, 50): its corners point along the axes.
    Texture r("r", 100, 100);
    r.Fill(kBlack);
    // About 42.4, half the diagonal of a square with sides of 60. The corners below keep Rect's
    // clockwise order, starting at the bottom.
    const float h = 30 / std::sqrt(2.f) * 2;
    DrawQuad d = Flat({Vector2{50, 50 - h}, Vector2{50 - h, 50}, Vector2{50, 50 + h}, Vector2{50 + h, 50}},
                      Color::red());
    SoftwareRasterizer::FillQuad(d, r);
    EXPECT_EQ(r.GetPixel(50, 50), kRed);
    EXPECT_EQ(r.GetPixel(50, 50 + static_cast<int>(h) - 2), kRed);
    // Pixel (88, 88) lies inside the upright box around the shape, but its offsets add up to 76,
    // far beyond 42.4, so it is outside the turned square.
    EXPECT_EQ(r.GetPixel(50 + static_cast<int>(h) - 4, 50 + static_cast<int>(h) - 4), kBlack);
    // The area is 2h², or 3600 pixels. The tolerance of about 85 covers the slanted edges.
    EXPECT_NEAR(CountWhere(r, 0, 0, 100, 100, [](Color32 p) { return p == kRed; }), 2 * h * h, 2 * h);
}

TEST(Rasterizer, TextDrawsDarkPixelsInsideItsRectWithAlignment) {
    // Draws s at size 24 on a white 300 x 120 texture, in a rect with its lower left at (20, 10)
    // and 260 px wide. Only anchor, wrapping, height and text vary between the calls.
    auto render = [](TextAnchor anchor, bool wrap, float rectH, std::string s = "Merge") {
        auto t = std::make_shared<Texture>("t", 300, 120);
        t->Fill(kWhite);
        DrawText text;
        text.text = std::move(s);
        text.size = 24;
        text.corners = Rect(20, 10, 260, rectH);
        text.alignment = anchor;
        text.wrap = wrap;
        SoftwareRasterizer::FillText(text, *t);
        return t;
    };
    auto left = render(TextAnchor::UpperLeft, true, 100);
    const int inside = CountWhere(*left, 20, 10, 280, 110, Dark);
    EXPECT_GT(inside, 50);
    // Everything not white in the texture minus the same inside the rect: any faint pixel outside
    // the rect makes this more than 0.
    EXPECT_EQ(CountWhere(*left, 0, 0, 300, 120, [](Color32 p) { return p != kWhite; }) -
                  CountWhere(*left, 20, 10, 280, 110, [](Color32 p) { return p != kWhite; }),
              0);
    // Upper left: ink near the top-left corner only.
    EXPECT_GT(CountWhere(*left, 20, 80, 150, 110, Dark), 0);
    // y grows upwards and the rect's top is at 110, so upper left ink belongs at high y and low x.
    // The right half and the rows below 60 must be empty.
    EXPECT_EQ(CountWhere(*left, 150, 10, 280, 110, Dark), 0);
    EXPECT_EQ(CountWhere(*left, 20, 10, 280, 60, Dark), 0);
    auto right = render(TextAnchor::LowerRight, true, 100);
    EXPECT_GT(CountWhere(*right, 150, 10, 280, 40, Dark), 0);
    EXPECT_EQ(CountWhere(*right, 20, 10, 150, 110, Dark), 0);
    EXPECT_EQ(CountWhere(*right, 20, 60, 280, 110, Dark), 0);
    // The rect's centre is (150, 60), in the middle of the window searched for ink.
    auto centre = render(TextAnchor::MiddleCenter, true, 100);
    EXPECT_GT(CountWhere(*centre, 100, 40, 200, 80, Dark), 0);
    EXPECT_EQ(CountWhere(*centre, 20, 10, 100, 110, Dark), 0);

    // Wrapping puts the words on more rows than one line would use.
    const std::string words = "merge merge merge merge merge merge merge merge";
    // Counts rows with at least one dark pixel. The gaps between lines add nothing, so the number
    // grows only with further lines of glyphs.
    auto rowsWithInk = [](const Texture& t) {
        int rows = 0;
        for (int y = 0; y < t.height(); ++y)
            if (CountWhere(t, 0, y, t.width(), y + 1, Dark) > 0) ++rows;
        return rows;
    };
    EXPECT_GT(rowsWithInk(*render(TextAnchor::UpperLeft, true, 100, words)),
              rowsWithInk(*render(TextAnchor::UpperLeft, false, 100, words)) + 20);
    // A rect lower than one line shows nothing unless it may overflow.
    EXPECT_EQ(CountWhere(*render(TextAnchor::UpperLeft, true, 10), 0, 0, 300, 120, Dark), 0);
}

TEST(Rasterizer, BandedFramesMatchOnePassDrawing) {
    // Large targets are drawn by several threads in bands; items crossing band edges must not
    // show seams or be drawn twice (alpha would double).
    DrawList list;
    // The quads step up and right by 37 and 41 px, overlap one another, and the last ones reach
    // past the top of the target. All are see-through, so a pixel drawn twice would change colour.
    for (int i = 0; i < 12; ++i) {
        DrawQuad q = Flat(Rect(static_cast<float>(i * 37), static_cast<float>(i * 41), 180, 230),
                          Color(0.1f * static_cast<float>(i % 10), 0.5f, 1, 0.45f));
        if (i % 3 == 0) q.sprite = Sprites::Placeholder("band" + std::to_string(i));
        // Items 1, 5 and 9 are radial fills; item 9 also has a sprite, so the two are tested
        // together.
        if (i % 4 == 1) {
            q.type = ImageType::Filled;
            q.fillMethod = FillMethod::Radial180;
            q.fillAmount = 0.6f;
        }
        list.items.emplace_back(q);
    }
    DrawText text;
    text.text = "Seams would show across these lines of wrapped text";
    text.size = 40;
    text.corners = Rect(10, 100, 500, 400);
    text.color = Color(0, 0, 0, 0.7f);
    list.items.emplace_back(text);

    Texture banded("b", 600, 600), single("s", 600, 600);
    SoftwareRasterizer::Draw(list, banded);
    // Blending depends on what is already there, so the items must be drawn in list order, as Draw
    // is expected to do.
    for (const auto& item : list.items) {
        if (const auto* q = std::get_if<DrawQuad>(&item))
            SoftwareRasterizer::FillQuad(*q, single);
        else
            SoftwareRasterizer::FillText(std::get<DrawText>(item), single);
    }
    // Compared without a tolerance: one differing pixel fails.
    EXPECT_TRUE(banded.pixels() == single.pixels());
}
