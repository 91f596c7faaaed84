/*
 * Checks that full-screen backgrounds fill a 720 x 1600 screen. The fixture sets that size before
 * Build makes the canvases, and the test multiplies each background's rect by its root canvas
 * scale to get pixels. The destructor puts the earlier size back for later tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/CanvasFixture.h"
#include "shell/views/SetFullScreen.h"

namespace {

// On a screen of another shape than the canvases' reference, the meta screens' backgrounds still
// cover the screen, each drawn screen-sized.
class FullScreenBackgroundsTest : public canvastest::CanvasFixture {
protected:
    FullScreenBackgroundsTest() { engine::Screen::SetSize(720, 1600); }
    ~FullScreenBackgroundsTest() override { engine::Screen::SetSize(width_, height_); }

private:
    // Initialized before the constructor body calls SetSize, so both members hold the earlier size
    // that the destructor restores.
    const int width_ = engine::Screen::width();
    const int height_ = engine::Screen::height();
};

TEST_F(FullScreenBackgroundsTest, TheMetaPagesBackgroundsAreScreenSized) {
    Build();
    std::vector<std::string> names;
    for (tolvanne::SetFullScreen* fullScreen : root->GetComponentsInChildren<tolvanne::SetFullScreen>(true)) {
        engine::Image* image = fullScreen->background.get();
        ASSERT_TRUE(image);
        names.push_back(image->transform()->parent()->name());
        const float scale = image->canvas()->rootCanvas()->scaleFactor();
        // At scale 1 canvas units would equal pixels and the products below would prove nothing.
        EXPECT_NE(scale, 1.f);
        EXPECT_NEAR(image->rectTransform()->rect().width * scale, 720.f, 0.1f) << names.back();
        EXPECT_NEAR(image->rectTransform()->rect().height * scale, 1600.f, 0.1f) << names.back();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Collection", "PetMission", "Home", "Tamagotchi", "Shop"}));
}

}  // namespace
