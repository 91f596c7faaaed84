/*
 * Turns sprite names into drawn pixels and checks what comes out when the image is present, absent
 * or damaged. A test writes PNG and JSON files into a ScopedContentDir, asks Sprites or
 * SpriteAtlas for a sprite by name, then checks its fields or draws it through DrawnCentre. The
 * files must be complete on disk before the first request, because that is when the lookup reads
 * them. LogCapture counts warnings, which shows when a fallback or a decode took place.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/MediaTestSupport.h"
#include "engine/diag/Debug.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/TextureFile.h"

using namespace engine;
using namespace engine::testing;

namespace {
// Stretches the sprite over the whole 10 by 10 target and reads the middle, so the colour tells
// which part of the texture the sprite's rect selects. The corners run around the quad: (0,0),
// (0,10), (10,10), (10,0).
Color32 DrawnCentre(const SpritePtr& sprite) {
    Texture target("t", 10, 10);
    DrawQuad q;
    q.sprite = sprite;
    q.corners = {Vector2{0, 0}, Vector2{0, 10}, Vector2{10, 10}, Vector2{10, 0}};
    SoftwareRasterizer::FillQuad(q, target);
    return target.GetPixel(5, 5);
}
}  // namespace

// A sprite with neither an image nor a picture is the same plain tile for every name, with no
// text on it, and a warning names it once.
TEST(Sprites, WithoutImageOrPictureANeutralTileStandsInAndAWarningNamesIt) {
    ScopedContentDir content;
    LogCapture log;
    const SpritePtr coin = Sprites::Get("icon_coin");
    ASSERT_TRUE(coin);
    EXPECT_TRUE(coin->placeholder);
    EXPECT_EQ(coin->name, "icon_coin");
    // This second request comes before the count on purpose: one warning after two calls shows
    // that the cached tile does not warn again.
    EXPECT_EQ(Sprites::Get("icon_coin"), coin);  // cached
    EXPECT_EQ(log.count(LogType::Warning), 1u);
    EXPECT_TRUE(log.contains("'icon_coin'"));
    EXPECT_EQ(coin->size(), (Vector2{Sprites::kPlaceholderSize, Sprites::kPlaceholderSize}));
    EXPECT_EQ(coin->border[0], Sprites::kPlaceholderBorder);
    // Find reports only that there is no real sprite, even though Get has just cached a tile under
    // this name.
    EXPECT_EQ(Sprites::Find("icon_coin"), nullptr);

    // One colour over the whole body (no label), corners cut round; every name looks alike.
    const Color32 expected = Color32::From(Sprites::PlaceholderColor());
    const Texture& tex = *coin->texture;
    EXPECT_EQ(tex.GetPixel(0, 0).a, 0);
    EXPECT_EQ(tex.GetPixel(127, 127).a, 0);
    int other = 0;
    // Rows 24 to 103 and columns 8 to 119 stay clear of the cut corners, so a single differing
    // pixel here means something was drawn on the tile.
    for (int y = 24; y < 104; ++y)
        for (int x = 8; x < 120; ++x)
            if (tex.GetPixel(x, y) != expected) ++other;
    EXPECT_EQ(other, 0);
    EXPECT_EQ(Sprites::Get("tree3_level12")->texture->pixels(), tex.pixels());
    EXPECT_TRUE(log.contains("'tree3_level12'"));
}

TEST(Sprites, ImageFileWinsOverThePlaceholder) {
    ScopedContentDir content;
    auto img = SolidTexture(20, 10, kBlue);
    // One odd pixel in the corner shows that the file's own pixels arrive in place, while the
    // centre stays blue for DrawnCentre.
    img->SetPixel(0, 0, kRed);
    ASSERT_TRUE(SaveTexturePng(*img, content.path("Sprites/Items/gem.png")));
    {
        // The inner block closes the stream, so the JSON is flushed before Get looks for it.
        std::ofstream side(content.path("Sprites/Items/gem.json"));
        side << R"({"pivot": [0.5, 0], "pixelsPerUnit": 50, "border": [1, 2, 3, 4]})";
    }
    const SpritePtr gem = Sprites::Get("Items/gem");
    ASSERT_TRUE(gem);
    EXPECT_FALSE(gem->placeholder);
    EXPECT_EQ(gem->size(), (Vector2{20, 10}));
    EXPECT_EQ(gem->pivot, (Vector2{0.5f, 0}));
    EXPECT_EQ(gem->pixelsPerUnit, 50);
    // The last of the four border numbers, which would differ if their order were changed on the
    // way in.
    EXPECT_EQ(gem->border[3], 4);
    EXPECT_EQ(gem->texture->GetPixel(0, 0), kRed);
    EXPECT_EQ(DrawnCentre(gem), kBlue);
    EXPECT_EQ(Sprites::Find("Items/gem"), gem);

    // Registered sprites answer by name.
    const SpritePtr mine = Sprites::Create(SolidTexture(4, 4, kGreen), {0, 0, 4, 4});
    Sprites::Register("custom", mine);
    EXPECT_EQ(Sprites::Get("custom"), mine);
}

// An image is sized from its header when asked for and decoded when first read. A broken header
// is no image (the plain tile stands in); data broken past a sound header reads clear, with a
// warning, instead of failing the read.
TEST(Sprites, BrokenImageFilesFallBackWithAWarning) {
    struct Case {
        const char* what;
        bool breakHeader;
    };
    for (const Case c : {Case{"header", true}, Case{"data", false}}) {
        SCOPED_TRACE(c.what);
        // Both passes ask for the same name but expect different results, so nothing found in the
        // first pass may linger into the second.
        ScopedContentDir content;
        const std::string path = content.path("Sprites/Items/gem.png");
        ASSERT_TRUE(SaveTexturePng(*SolidTexture(20, 10, kBlue), path));
        std::string bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        // Index 1 is the 'P' of the PNG signature. For the data case, "IDAT" takes four bytes and
        // the zlib header two more, so +6 lands in the compressed stream and leaves the signature
        // and size intact.
        const std::size_t at = c.breakHeader ? 1 : bytes.find("IDAT") + 6;
        ASSERT_LT(at, bytes.size());
        // XOR with a non-zero value changes the byte whatever it held before.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
        // The temporary stream is closed at the end of this statement, so Get sees the damaged
        // file whole.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

        LogCapture log;
        const SpritePtr gem = Sprites::Get("Items/gem");
        ASSERT_TRUE(gem);
        EXPECT_EQ(gem->placeholder, c.breakHeader);
        if (c.breakHeader) {
            EXPECT_TRUE(log.contains("'Items/gem'"));
            continue;
        }
        // Must stay ahead of the pixel reads below: asking for the size needs only the header, and
        // GetPixel is what sets off the decode.
        EXPECT_EQ(log.count(LogType::Warning), 0u);  // nothing decoded yet
        EXPECT_EQ(gem->size(), (Vector2{20, 10}));
        EXPECT_EQ(gem->texture->GetPixel(3, 3), (Color32{0, 0, 0, 0}));
        EXPECT_EQ(gem->texture->pixels().size(), 200u);
        // Still one warning after both GetPixel and pixels(), so the failed decode is not reported
        // a second time.
        EXPECT_EQ(log.count(LogType::Warning), 1u);
        EXPECT_TRUE(log.contains("gem.png"));
    }
}

TEST(SpriteAtlas, CutsNamedRectsWithBottomLeftOrigin) {
    // Left half red, right half blue; the bottom quarter rows green.
    auto tex = std::make_shared<Texture>("sheet", 64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) tex->SetPixel(x, y, y < 8 ? kGreen : (x < 32 ? kRed : kBlue));
    SpriteAtlas atlas("ui", tex);
    // A rect is x, y, width, height: this one spans columns 0 to 31 and rows 8 to 31.
    EXPECT_TRUE(atlas.Add("left", {0, 8, 32, 24}));
    EXPECT_TRUE(atlas.Add("right", {32, 8, 32, 24}, {0, 0}, 64, {2, 2, 2, 2}));
    EXPECT_TRUE(atlas.Add("bottom", {0, 0, 64, 8}));
    // Columns 40 to 71 would run past the width of 64, so the whole rect is refused rather than
    // trimmed.
    EXPECT_FALSE(atlas.Add("outside", {40, 0, 32, 8}));
    EXPECT_FALSE(atlas.Add("empty", {0, 0, 0, 8}));
    EXPECT_EQ(atlas.spriteCount(), 3);
    EXPECT_EQ(atlas.GetSprite("outside"), nullptr);

    const SpritePtr right = atlas.GetSprite("right");
    ASSERT_TRUE(right);
    EXPECT_EQ(right->rect, (RectF{32, 8, 32, 24}));
    // The sprite shares the sheet's texture and differs only in its rect; no pixels are copied.
    EXPECT_EQ(right->texture, tex);
    EXPECT_EQ(right->pixelsPerUnit, 64);
    EXPECT_EQ(DrawnCentre(atlas.GetSprite("left")), kRed);
    EXPECT_EQ(DrawnCentre(right), kBlue);
    // This settles the origin: counted from the top, the same rect would cover rows 24 to 31 and
    // draw red or blue.
    EXPECT_EQ(DrawnCentre(atlas.GetSprite("bottom")), kGreen);
}

TEST(SpriteAtlas, LoadsFromTheContentFolder) {
    ScopedContentDir content;
    auto tex = SolidTexture(16, 16, kRed);
    for (int x = 8; x < 16; ++x)
        for (int y = 0; y < 16; ++y) tex->SetPixel(x, y, kBlue);
    ASSERT_TRUE(SaveTexturePng(*tex, content.path("Sprites/Atlases/icons.png")));
    {
        std::ofstream j(content.path("Sprites/Atlases/icons.json"));
        j << R"({"sprites": [{"name": "a", "rect": [0, 0, 8, 16]}, {"name": "b", "rect": [8, 0, 8, 16], "border": [1, 1, 1, 1]}]})";
    }
    std::string error;
    auto atlas = SpriteAtlas::Load("icons", &error);
    ASSERT_TRUE(atlas) << error;
    EXPECT_EQ(atlas->spriteCount(), 2);
    EXPECT_EQ(DrawnCentre(atlas->GetSprite("b")), kBlue);
    atlas->RegisterAll();
    // After RegisterAll the bare sprite name is enough, without the atlas name, and it gives the
    // very same object.
    EXPECT_EQ(Sprites::Get("a"), atlas->GetSprite("a"));
    EXPECT_EQ(SpriteAtlas::Load("missing", &error), nullptr);
    EXPECT_FALSE(error.empty());
}
