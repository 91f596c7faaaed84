/*
 * Plays real pointer input through a rendered canvas and checks when a tap makes a particle burst,
 * which colour the burst takes and where it lands. BuildOn has to run first in each test, since it
 * fills the tap and watcher pointers the tests read. A tap then passes through the fed input and
 * the next frame to the particles, which take the pixel under the finger and multiply it by a
 * tint. The screen size, the input and the haptic call log are shared by the whole process, so the
 * fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CanvasFixture.h"
#include "engine/diag/Debug.h"
#include "engine/haptics/Haptics.h"
#include "engine/haptics/HapticsVibration.h"
#include "engine/platform/Input.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Sprites.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/presentation/haptics/VibrationsController.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "game/scenes/TapParticlesBuild.h"
#include "shell/effects/ParticlesController.h"
#include "shell/effects/TapParticles.h"

namespace {

using engine::Color32;
using engine::Vector2;

constexpr int kWidth = 270;
constexpr int kHeight = 480;
// Open scenery of the Home page: the sky above the title.
constexpr Vector2 kScenery{135, 430};

// The main canvas with the Home page's tap bursts over it, on a small screen (a quarter of the
// reference size, so every canvas unit is a quarter pixel).
class TapParticlesTest : public canvastest::CanvasFixture {
protected:
    // savedWidth_ and savedHeight_ have default initialisers, which run before this body, so they
    // hold the size from before SetSize. Clearing the haptic calls here makes LightTicks count
    // from the start of the test.
    TapParticlesTest() {
        engine::Debug::SetEchoToStderr(false);
        engine::Screen::SetSize(kWidth, kHeight);
        engine::Input::Reset();
        engine::Haptics::ClearCalls();
    }
    ~TapParticlesTest() override {
        engine::Input::Reset();
        engine::Screen::SetSize(savedWidth_, savedHeight_);
    }

    // Builds the canvas on the board or on the meta screens, with an event system for button hits
    // and a vibration chain for the haptic tick. The scene parts are made inside the Build
    // callback; the controller's instance is looked up only after it returns. The assertion leaves
    // just this helper when it fails, not the calling test.
    void BuildOn(bool board) {
        Build([this, board](tolvanne::CanvasController& c) {
            c.startOnBoard = board;
            engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
            auto* haptics = engine::GameObject::Create("VibrationsController");
            haptics->AddComponent<tolvanne::VibrationsController>()->vibration =
                haptics->AddComponent<engine::HapticsVibration>();
            haptics->AddComponent<tolvanne::VibrationsProxy>();
            tap = tolvanne::TapParticlesBuild::HomeScreen();
        });
        // The mute state is static, so it is set outright; a muted controller left by another test
        // could otherwise upset the tick counts.
        tolvanne::VibrationsController::SetIsMuted(false);
        watcher = tolvanne::ParticlesController::Instance();
        ASSERT_NE(watcher, nullptr);
        Settle();
    }

    // What the frame shows at the point before any burst.
    Color32 Shown(Vector2 at) {
        // Runs a frame and renders it before reading, so the pixel belongs to the current layout.
        // Call it before the tap, or the burst itself may be in the picture.
        Frames(1);
        engine::RenderPipeline::Render(kWidth, kHeight);
        return engine::RenderPipeline::ReadPixel(static_cast<int>(at.x), static_cast<int>(at.y));
    }

    // Press and release go into separate frames, so the frame in between sees the finger down.
    void Tap(Vector2 at) {
        engine::Input::FeedPointerDown(at);
        Frames(1);
        engine::Input::FeedPointerUp(at);
        Frames(1);
    }

    // The count adds up over the whole test: after two bursts it is 2, not 1.
    int LightTicks() const {
        int n = 0;
        for (const std::string& call : engine::Haptics::Calls())
            if (call == "pattern light") ++n;
        return n;
    }

    tolvanne::TapParticles* tap = nullptr;
    tolvanne::ParticlesController* watcher = nullptr;

private:
    int savedWidth_ = engine::Screen::width();
    int savedHeight_ = engine::Screen::height();
};

TEST_F(TapParticlesTest, ATapOnOpenSceneryBurstsTintedWithThePictureUnderTheFinger) {
    BuildOn(false);
    const tolvanne::MetaScreenId home = tolvanne::MetaScreenId::Home;
    ASSERT_EQ(proxy->CurrentOpenedMetaScreenId(), home);
    ASSERT_FALSE(proxy->CurrentlyOnBoard());
    const Color32 under = Shown(kScenery);
    // Taken after Shown, so that only the readbacks of the tap are counted.
    const long long copies = engine::RenderPipeline::readPixelsCount();

    Tap(kScenery);
    ASSERT_EQ(tap->burstsPlayed(), 1);
    // One tap may copy the screen once only, although Tap runs two frames.
    EXPECT_EQ(engine::RenderPipeline::readPixelsCount() - copies, 1);
    const auto& burst = tap->recent(0);
    // The sampled colour is the raw pixel. The tint comes in afterwards, channel by channel: a red
    // of 0.8 with a multiplier of 0.5 would start the particles at 0.4.
    EXPECT_EQ(Color32::From(burst.sampled), under);
    EXPECT_FLOAT_EQ(burst.sampled.a, 1);
    const engine::Color m = tap->multiplicationColor;
    EXPECT_FLOAT_EQ(burst.startColor.r, burst.sampled.r * m.r);
    EXPECT_FLOAT_EQ(burst.startColor.b, burst.sampled.b * m.b);
    EXPECT_FLOAT_EQ(tap->tapParticleSystem->startColor.g, burst.sampled.g * m.g);
    // The burst stands at the pointer's own pixel coordinates with z at 0, with no conversion to
    // canvas units.
    EXPECT_EQ(burst.position, (engine::Vector3{kScenery.x, kScenery.y, 0}));
    EXPECT_EQ(tap->tapParticleSystem->transform()->position(), burst.position);
    // The whole burst is still alive when Tap returns, a frame after the press.
    EXPECT_EQ(tap->tapParticleSystem->particleCount(), tap->tapParticleSystem->burstCount);
    EXPECT_EQ(LightTicks(), 1);

    // A second tap restarts the system where it lands.
    const Vector2 other{60, 330};
    Tap(other);
    EXPECT_EQ(tap->burstsPlayed(), 2);
    // The one particle system is moved to the new point, so its transform tells where the latest
    // burst is.
    EXPECT_EQ(tap->tapParticleSystem->transform()->position(), (engine::Vector3{other.x, other.y, 0}));
    EXPECT_EQ(LightTicks(), 2);
}

TEST_F(TapParticlesTest, AHeldOrDraggedFingerBurstsOnlyInItsFirstFrame) {
    BuildOn(false);
    engine::Input::FeedPointerDown(kScenery);
    Frames(1);
    EXPECT_EQ(tap->burstsPlayed(), 1);
    // Ten frames with the finger still, then five moves of 8 pixels each, ending 40 pixels to the
    // right where the finger is lifted. None of them counts as a new press.
    Frames(10);
    for (int i = 1; i <= 5; ++i) {
        engine::Input::FeedPointerMove({kScenery.x + 8.f * static_cast<float>(i), kScenery.y});
        Frames(1);
    }
    engine::Input::FeedPointerUp({kScenery.x + 40, kScenery.y});
    Frames(2);
    EXPECT_EQ(tap->burstsPlayed(), 1);
    EXPECT_EQ(LightTicks(), 1);
}

TEST_F(TapParticlesTest, TapsOnAButtonOrOnAnotherScreenPlayNothing) {
    BuildOn(false);
    // Corners 0 and 2 lie diagonally opposite, so their mean is the middle of the rectangle.
    const auto centre = [](engine::RectTransform* rect) {
        const auto corners = rect->GetWorldCorners();
        return Vector2{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    };
    const auto shopTab = static_cast<std::size_t>(tolvanne::MetaScreenId::Shop);
    const auto homeTab = static_cast<std::size_t>(tolvanne::MetaScreenId::Home);
    // A tab of the bottom bar, then open scenery of the Shop page.
    Tap(centre(canvas->uiButtonsBackground[shopTab].get()));
    Settle();
    // Makes sure the tab tap really changed the page; otherwise the scenery tap would be tested on
    // Home, where it does burst.
    ASSERT_EQ(proxy->CurrentOpenedMetaScreenId(), tolvanne::MetaScreenId::Shop);
    Tap(kScenery);
    EXPECT_EQ(tap->burstsPlayed(), 0);

    Tap(centre(canvas->uiButtonsBackground[homeTab].get()));
    Settle();
    ASSERT_EQ(proxy->CurrentOpenedMetaScreenId(), tolvanne::MetaScreenId::Home);
    // The way back goes through a tab as well, so the count is still zero after three taps.
    EXPECT_EQ(tap->burstsPlayed(), 0);
    Tap(kScenery);
    // The same point that did nothing on Shop bursts on Home, so it was the page and not the place
    // that blocked it.
    EXPECT_EQ(tap->burstsPlayed(), 1);
    // The play button (it takes the player to the board).
    Tap(centre(canvas->playButton.get()));
    EXPECT_EQ(tap->burstsPlayed(), 1);
    // Of the five taps only the one burst gave a light tick; the tabs and the play button add none
    // of that pattern.
    EXPECT_EQ(LightTicks(), 1);
}

TEST_F(TapParticlesTest, OnTheBoardTapsPlayNothing) {
    BuildOn(true);
    ASSERT_TRUE(proxy->CurrentlyOnBoard());
    // The same point bursts on the Home page, so being on the board is what stops it here.
    Tap(kScenery);
    EXPECT_EQ(tap->burstsPlayed(), 0);
    EXPECT_EQ(LightTicks(), 0);
}

TEST_F(TapParticlesTest, SamplesAreClampedToTheScreenSoTheRightEdgeReadsTheLastColumn) {
    BuildOn(false);
    // A two-pixel strip down the right edge, over everything.
    auto* strip = tolvanne::SceneBuild::Node(nullptr, "Strip");
    tolvanne::SceneBuild::RootCanvas(strip, 50);
    // Both anchors sit at x = 1, over the full height. The offset of -8 canvas units is 2 pixels
    // at a quarter scale, so the strip covers columns 268 and 269.
    auto* bar = tolvanne::SceneBuild::Node(strip, "Bar", {1, 0}, {1, 1});
    tolvanne::SceneBuild::RectOf(bar)->setOffsetMin({-8, 0});
    tolvanne::SceneBuild::Panel(bar, engine::Color{1, 0, 0, 1})->setRaycastTarget(false);
    Frames(2);
    const Color32 red{255, 0, 0, 255};
    const float y = 240;
    struct Case {
        float x;
        bool red;
    };
    // On a width of 270, x = 270 and x = 320 both clamp to column 269, which is red, as is 269
    // itself. Column 267 lies just left of the strip, and -20 clamps to column 0, so neither is
    // red.
    for (const Case& c : {Case{kWidth, true}, Case{kWidth + 50.f, true}, Case{kWidth - 1.f, true},
                          Case{kWidth - 3.f, false}, Case{-20, false}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(Color32::From(watcher->GetColorAtPixel({c.x, y})) == red, c.red);
    }
    // The loop shows only that -20 isn't red; this pins it to the pixel of column 0.
    EXPECT_EQ(Color32::From(watcher->GetColorAtPixel({-20, y})), engine::RenderPipeline::ReadPixel(0, 240));
    // The read texture is the screen's size, made once.
    ASSERT_NE(watcher->readTexture(), nullptr);
    EXPECT_EQ(watcher->readTexture()->width(), kWidth);
    EXPECT_EQ(watcher->readTexture()->height(), kHeight);
}

TEST_F(TapParticlesTest, TheHomePageLetsTheMapThroughAndTakesNoTaps) {
    BuildOn(false);
    engine::Image* picture = tolvanne::TapParticlesBuild::HomePicture();
    ASSERT_NE(picture, nullptr);
    // Three things together let the map through: no sprite, zero alpha, and no raycast target that
    // could swallow the tap.
    EXPECT_EQ(picture->sprite(), nullptr);
    EXPECT_EQ(picture->color().a, 0);
    EXPECT_FALSE(picture->raycastTarget());
    // A picture put back is taken away again.
    picture->setSprite(engine::Sprites::Get("Meta/IconHome"));
    picture->setColor(engine::Color::white());
    // The call both finds the picture and strips it, so it can be repeated and returns the same
    // object each time.
    EXPECT_EQ(tolvanne::TapParticlesBuild::HomePicture(), picture);
    EXPECT_EQ(picture->sprite(), nullptr);
    EXPECT_EQ(picture->color().a, 0);
}

}  // namespace
