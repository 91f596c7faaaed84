// Reading the drawn frame back into a texture, and particle systems drawn by a canvas over the UI.
#include <gtest/gtest.h>

#include "engine/MediaTestSupport.h"
#include "engine/UiTestSupport.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/UiParticleRenderer.h"
#include "engine/world/ParticleSystem.h"

using namespace engine;
using namespace engine::testing;

namespace {

// A 200 x 100 screen: a red panel over the left half, green over the right.
class FrameReadBackTest : public ::testing::Test {
protected:
    FrameReadBackTest() : ui(200, 100) {
        left = uitest::MakeImage("Left", ui.root(), {100, 100}, {-50, 0});
        left->setColor(Color{1, 0, 0, 1});
        right = uitest::MakeImage("Right", ui.root(), {100, 100}, {50, 0});
        right->setColor(Color{0, 1, 0, 1});
        ui.Frame();
    }
    uitest::UiWorld ui;
    Image* left = nullptr;
    Image* right = nullptr;
};

TEST_F(FrameReadBackTest, ARectangleOfTheFrameLandsInTheTextureAtItsCorner) {
    Texture read("read", 50, 20, TextureFormat::RGB24);
    const long long before = RenderPipeline::readPixelsCount();
    // Straddling the halves, placed 10 px in and 5 up.
    RenderPipeline::ReadPixels(90, 40, 20, 10, read, 10, 5);
    EXPECT_EQ(RenderPipeline::readPixelsCount() - before, 1);
    EXPECT_EQ(read.GetPixel(10, 5), kRed);
    EXPECT_EQ(read.GetPixel(19, 14), kRed);
    EXPECT_EQ(read.GetPixel(20, 5), kGreen);
    EXPECT_EQ(read.GetPixel(29, 14), kGreen);
    // Outside the copied block: untouched, and opaque in an RGB24 texture.
    EXPECT_EQ(read.GetPixel(9, 5), kBlack);
    EXPECT_EQ(read.GetPixel(30, 15), kBlack);
}

TEST_F(FrameReadBackTest, PartsOffTheScreenOrOffTheTextureAreLeftOut) {
    Texture read("read", 30, 30);
    read.Fill(kBlue);
    // From (-10, 90): only the screen's corner (0..19, 90..99) exists; it lands at (10, 0).
    RenderPipeline::ReadPixels(-10, 90, 30, 30, read);
    EXPECT_EQ(read.GetPixel(10, 0), kRed);
    EXPECT_EQ(read.GetPixel(29, 9), kRed);
    EXPECT_EQ(read.GetPixel(9, 0), kBlue);
    EXPECT_EQ(read.GetPixel(10, 10), kBlue);
    // Past the texture's right edge nothing is written anywhere else.
    Texture small("small", 4, 4);
    RenderPipeline::ReadPixels(0, 0, 200, 100, small, 2, 2);
    EXPECT_EQ(small.GetPixel(1, 1), (Color32{0, 0, 0, 0}));
    EXPECT_EQ(small.GetPixel(3, 3), kRed);
}

TEST_F(FrameReadBackTest, RgbTexturesStayOpaque) {
    Texture rgb("rgb", 2, 2, TextureFormat::RGB24);
    rgb.SetPixel(0, 0, Color32{10, 20, 30, 0});
    rgb.Fill(Color32{1, 2, 3, 4});
    rgb.SetPixel(1, 1, Color32{10, 20, 30, 0});
    EXPECT_EQ(rgb.GetPixel(0, 0), (Color32{1, 2, 3, 255}));
    EXPECT_EQ(rgb.GetPixel(1, 1), (Color32{10, 20, 30, 255}));
}

TEST_F(FrameReadBackTest, ACanvasDrawsItsParticleSystemOverTheUi) {
    auto* layer = uitest::MakeRect("Burst", ui.root(), {200, 100});
    auto* go = GameObject::Create("System", layer);
    auto* system = go->AddComponent<ParticleSystem>();
    system->playOnAwake = false;
    system->startSpeed = 0;
    system->startSize = 10;
    system->burstCount = 1;
    system->fadeOut = false;
    system->startLifetime = 100;
    system->startColor = Color{0, 0, 1, 1};
    system->randomSeed = 7;
    layer->gameObject()->AddComponent<UiParticleRenderer>()->SetParticleSystem(system);
    EXPECT_FALSE(system->drawInWorld);
    // Screen pixels: the canvas's world units.
    go->transform()->setPosition({40, 50, 0});
    system->Play();
    ui.Frame();
    ASSERT_EQ(system->particleCount(), 1);
    RenderPipeline::Render(200, 100);
    EXPECT_EQ(RenderPipeline::ReadPixel(40, 50), kBlue);
    EXPECT_EQ(RenderPipeline::ReadPixel(44, 54), kBlue);
    EXPECT_EQ(RenderPipeline::ReadPixel(40, 57), kRed);
    EXPECT_EQ(RenderPipeline::ReadPixel(160, 50), kGreen);
    // Moving the system moves nothing the UI lays out; the particle stays where it came out.
    go->transform()->setPosition({160, 50, 0});
    ui.Frame();
    RenderPipeline::Render(200, 100);
    EXPECT_EQ(RenderPipeline::ReadPixel(40, 50), kBlue);
}

}  // namespace
