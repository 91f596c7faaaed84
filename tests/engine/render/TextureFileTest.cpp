/*
 * Writes textures as PNG and reads them back, then checks that failures return null or false with
 * a message naming the file. The last test also fixes how Texture treats coordinates outside its
 * bounds.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/MediaTestSupport.h"
#include "engine/render/TextureFile.h"

using namespace engine;
using namespace engine::testing;

TEST(TextureFile, PngRoundTripKeepsEveryPixelAndAlpha) {
    ScopedContentDir content;
    Texture t("t", 7, 5);
    // The factors keep the channels within a byte: at most 216, 240, 200 and 255, and at least 135
    // for alpha. Unequal sides and a different formula per channel expose swapped axes or
    // channels.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            t.SetPixel(
                x, y,
                Color32{static_cast<std::uint8_t>(x * 36), static_cast<std::uint8_t>(y * 60),
                        static_cast<std::uint8_t>(200 - x * y), static_cast<std::uint8_t>(255 - x * 20)});
    const std::string path = content.path("out/deep/frame.png");
    std::string error;
    ASSERT_TRUE(SaveTexturePng(t, path, &error)) << error;
    const auto back = LoadTexture(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->name(), "frame");
    ASSERT_EQ(back->width(), 7);
    ASSERT_EQ(back->height(), 5);
    EXPECT_EQ(back->pixels(), t.pixels());
    EXPECT_EQ(back->GetPixel(6, 4), t.GetPixel(6, 4));
}

TEST(TextureFile, FailuresSayWhy) {
    ScopedContentDir content;
    std::string error;
    EXPECT_EQ(LoadTexture(content.path("none.png"), &error), nullptr);
    EXPECT_NE(error.find("none.png"), std::string::npos);
    {
        std::ofstream junk(content.path("junk.png"));
        junk << "not an image";
    }
    EXPECT_EQ(LoadTexture(content.path("junk.png"), &error), nullptr);
    EXPECT_NE(error.find("junk.png"), std::string::npos);
    EXPECT_FALSE(SaveTexturePng(Texture("empty", 0, 0), content.path("e.png"), &error));
    // Reads outside the texture clamp to its edge; writes outside are ignored.
    Texture t("t", 2, 2);
    t.SetPixel(1, 1, kRed);
    // If writes clamped as reads do, this would turn (1,1) blue and the next check would fail.
    t.SetPixel(5, 5, kBlue);
    EXPECT_EQ(t.GetPixel(9, 9), kRed);
    // Clamps to (0,0), which was not written and so is still clear.
    EXPECT_EQ(t.GetPixel(-3, -3).a, 0);
}
