/*
 * Checks the orthographic camera: mapping between world and screen points in both directions, and
 * the choice of the main camera. The fixture sets a 1080 x 1920 screen around each test, and
 * MakeCamera supplies a tagged camera at a given position and size. Expected pixels follow from
 * the size, which is half the visible height in world units.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/world/Camera.h"

using namespace engine;

namespace {
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(1080, 1920); }
    void TearDown() override { Screen::SetSize(saved_.screenWidth, saved_.screenHeight); }
    Camera* MakeCamera(Vector3 pos, float size = 5) {
        auto* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform()->setPosition(pos);
        auto* cam = go->AddComponent<Camera>();
        cam->orthographicSize = size;
        return cam;
    }
    // Declared before the engine and initialised before SetUp runs, so it holds the screen size
    // from before the test changed it.
    ApplicationSettings saved_ = Application::settings();
    Engine engine_;
};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST_F(CameraTest, WorldAndScreenPointsMapBothWays) {
    Camera* cam = MakeCamera({0, 0, -10});
    EXPECT_FLOAT_EQ(cam->aspect(), 1080.f / 1920.f);
    // Size 5 shows 10 units over 1920 pixels, hence 192 pixels per unit.
    EXPECT_FLOAT_EQ(cam->pixelsPerUnit(), 192);
    struct Case {
        Vector3 world, screen;
    };
    // Screen z is the distance in front of the camera, so world z 5 seen from -10 gives 15. Half
    // the visible width is 5 * 1080 / 1920 = 2.8125 units, which puts the second and third points
    // on opposite screen corners. Depth does not change x or y.
    const Case cases[] = {
        {{0, 0, 0}, {540, 960, 10}},
        {{2.8125f, 5, 0}, {1080, 1920, 10}},
        {{-2.8125f, -5, 0}, {0, 0, 10}},
        {{1, -2, 5}, {540 + 192, 960 - 384, 15}},
    };
    for (const auto& c : cases) {
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);
        ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world);
    }
    ExpectNear(cam->WorldToViewportPoint({0, 5, 0}), {0.5f, 1, 10});
}

TEST_F(CameraTest, FollowsItsTransformSizeViewportAndRotation) {
    Camera* cam = MakeCamera({3, 4, -10}, 2.5f);
    ExpectNear(cam->WorldToScreenPoint({3, 4, 0}), {540, 960, 10});
    // Size 2.5 shows 5 units over the same height, so one unit is 384 pixels.
    ExpectNear(cam->WorldToScreenPoint({4, 4, 0}), {540 + 384, 960, 10});
    // A camera on the right half of the screen.
    cam->rect = {0.5f, 0, 0.5f, 1};
    // The view is half as wide but equally high, so the scale stays at 384 and only the centre
    // moves, to 540 + 270 = 810.
    EXPECT_EQ(cam->pixelRect(), (RectF{540, 0, 540, 1920}));
    ExpectNear(cam->WorldToScreenPoint({3, 4, 0}), {810, 960, 10});
    ExpectNear(cam->ScreenToWorldPoint({810, 960, 10}), {3, 4, 0});
    // Turned a quarter anticlockwise, world up appears to the right.
    cam->rect = {0, 0, 1, 1};
    cam->transform()->setRotation(Quaternion::Euler(0, 0, 90));
    ExpectNear(cam->WorldToScreenPoint({3, 5, 0}), {540 + 384, 960, 10});
    ExpectNear(cam->ScreenToWorldPoint({540 + 384, 960, 10}), {3, 5, 0});
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedOrFlaggedCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto* plain = GameObject::Create("Other")->AddComponent<Camera>();
    // Being the only camera is not enough; it needs the tag or the flag.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* tagged = MakeCamera({0, 0, -10});
    EXPECT_EQ(Camera::main(), tagged);
    tagged->setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    plain->isMain = true;
    EXPECT_EQ(Camera::main(), plain);
    // The tagged camera qualifies again, but it comes back behind the one that stayed enabled.
    tagged->setEnabled(true);
    EXPECT_EQ(Camera::main(), plain);  // enabled first
    // Deactivating the object also takes its camera out of allCameras, not just out of the choice
    // of main.
    plain->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), tagged);
    EXPECT_EQ(Camera::allCameras().size(), 1u);
    Object::DestroyImmediate(tagged->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
}
