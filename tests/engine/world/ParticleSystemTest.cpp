/*
 * Checks particle bursts over time: emission, ageing, stopping, looping, pausing and drawing.
 * MakeSystem configures a system that is already playing, and the engine's frames then step it, so
 * counts change when a frame runs or on a direct call such as Stop(true) or Emit. With a burst of
 * 12, a cycle of 0.5 s and a lifetime of 1 s, two bursts can be alive together.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderPipeline.h"
#include "engine/world/Camera.h"
#include "engine/world/ParticleSystem.h"

using namespace engine;

namespace {
// The component starts playing as soon as it is added. Its settings still take effect because the
// burst waits for the next step. Passing false does not alter any flag on the component; it stops
// and clears the system afterwards.
ParticleSystem* MakeSystem(bool playOnAwake = true) {
    auto* go = GameObject::Create("fx");
    go->transform()->setPosition({1, 2, 0});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->burstCount = 12;
    ps->startLifetime = 1;
    ps->duration = 0.5f;
    ps->randomSeed = 7;
    if (!playOnAwake) ps->Stop(true);
    return ps;
}
}  // namespace

TEST(ParticleSystem, BurstLivesItsLifetimeOnScaledTime) {
    Engine e;
    ParticleSystem* ps = MakeSystem();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);  // the burst comes with the next step
    // A step of zero length emits the burst without moving it, so every particle is still exactly
    // at the object's position.
    e.RunFrame(0);
    ASSERT_EQ(ps->particleCount(), 12);
    for (const auto& p : ps->particles()) {
        EXPECT_EQ(p.position, (Vector3{1, 2, 0}));
        EXPECT_NEAR(p.velocity.magnitude(), ps->startSpeed, 1e-4);
    }
    // 0.6 s is past the 0.5 s cycle but within the 1 s lifetime: emission is over, yet the system
    // counts as playing while particles live.
    e.RunFor(0.6);
    EXPECT_EQ(ps->particleCount(), 12);  // one burst only: the cycle ended without loop
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_NEAR(ps->particles()[0].position.magnitude(),
                (Vector3{1, 2, 0} + ps->particles()[0].velocity * 0.6f).magnitude(), 0.05);

    // Paused time holds the particles.
    Time::setTimeScale(0);
    e.RunFrames(120);
    EXPECT_EQ(ps->particleCount(), 12);
    Time::setTimeScale(1);
    e.RunFor(0.45);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST(ParticleSystem, StopPlayRestartsAndLoopRebursts) {
    Engine e;
    ParticleSystem* ps = MakeSystem();
    e.RunFrame(1.0 / 60);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 12);  // they live on
    // Playing after a stop begins a new cycle, so a second burst joins the 12 survivors.
    ps->Play();
    e.RunFrame(1.0 / 60);
    EXPECT_EQ(ps->particleCount(), 24);
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->startColor = Color(0.2f, 0.4f, 0.6f, 1);
    ps->loop = true;
    ps->Play();
    e.RunFrame(0);
    EXPECT_EQ(ps->particles()[0].color, ps->startColor);
    // Crossing the 0.5 s cycle end sets off the second burst, while the first, aged 0.51 s, is
    // still alive.
    e.RunFor(0.51);
    EXPECT_EQ(ps->particleCount(), 24);
    EXPECT_TRUE(ps->isEmitting());
    ps->Pause();
    EXPECT_TRUE(ps->isPaused());
    // Three seconds is longer than the lifetime, so the unchanged count shows that pausing stops
    // ageing as well as emission.
    e.RunFor(3);
    EXPECT_EQ(ps->particleCount(), 24);
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    // Deactivating the object stops and clears it; activating plays on awake again.
    ps->gameObject()->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->gameObject()->SetActive(true);
    e.RunFrame(1.0 / 60);
    EXPECT_EQ(ps->particleCount(), 12);
    ps->maxParticles = 15;
    // 12 live particles plus 10 would be 22, so the limit cuts the emission short at 15.
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 15);
}

TEST(ParticleSystem, DrawsSmallQuadsInTheStartColourThroughTheMainCamera) {
    const ApplicationSettings saved = Application::settings();
    Screen::SetSize(200, 400);
    {
        Engine e;
        auto* camGo = GameObject::Create("cam");
        camGo->transform()->setPosition({0, 0, -10});
        auto* cam = camGo->AddComponent<Camera>();
        cam->isMain = true;
        cam->backgroundColor = Color::black();
        ParticleSystem* ps = MakeSystem(false);
        // Moving the stopped system to the origin and giving it no speed keeps all twelve quads
        // stacked on the screen centre. At 40 pixels per unit, size 0.5 covers 190 to 210
        // vertically, so 215 is outside.
        ps->transform()->setPosition({0, 0, 0});
        ps->startColor = Color::green();
        ps->startSize = 0.5f;
        ps->startSpeed = 0;
        ps->Play();
        e.RunFrame(0);
        const auto frame = RenderPipeline::Render(200, 400);
        EXPECT_EQ(frame->GetPixel(100, 200), (Color32{0, 255, 0, 255}));
        EXPECT_EQ(frame->GetPixel(100, 215), (Color32{0, 0, 0, 255}));  // a 20 px square
        const DrawList list = RenderPipeline::BuildFrame();
        EXPECT_EQ(list.items.size(), 1u + 12u);  // background and one quad per particle
    }
    Application::settings() = saved;
}
