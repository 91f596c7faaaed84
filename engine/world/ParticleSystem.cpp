/*
 * Runs a particle effect on the CPU and turns its particles into quads for the world view. Play
 * only arms the state; Simulate then ages and moves the live particles, releases the pending
 * burst, adds the timed emission and handles the end of the cycle. Emission and playing end
 * separately: a finished system keeps playing until its last particle dies.
 */
#include "engine/world/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/world/Camera.h"
#include "engine/world/WorldRenderer.h"

namespace engine {
namespace {
constexpr float kGravity = 9.81f;
}

void ParticleSystem::OnEnable() {
    WorldRenderer::Register(this, this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    WorldRenderer::Unregister(this);
    Stop(true);
}

void ParticleSystem::Play() {
    // Resuming keeps the clock, the random sequence and the live particles. If only leftover
    // particles were paused, this call just lets them move again and starts no new cycle.
    if (paused_) {
        paused_ = false;
        return;
    }
    if (playing_) return;
    rng_.seed(randomSeed ? randomSeed : static_cast<std::uint32_t>(std::random_device{}()));
    playing_ = emitting_ = true;
    time_ = 0;
    emitDebt_ = 0;
    burstPending_ = true;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = emitting_ = paused_ = burstPending_ = false;
    if (clear) Clear();
}

void ParticleSystem::Pause() {
    if (playing_ || !particles_.empty()) paused_ = true;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Burst() {
    Emit(burstCount);
}

void ParticleSystem::Emit(int count) {
    const Vector3 origin = transform()->position();
    std::uniform_real_distribution<float> angle(0.f, 2.f * Mathf::PI);
    // Particles beyond maxParticles are dropped, not held back for later.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        const float a = angle(rng_);
        Particle p;
        p.position = origin;
        p.velocity = Vector3{std::cos(a), std::sin(a), 0} * startSpeed;
        // The floor keeps the division by lifetime in EmitWorld defined.
        p.lifetime = std::max(0.0001f, startLifetime);
        p.size = startSize;
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::Simulate(float dt) {
    if (paused_) return;
    if (dt > 0) {
        // Moving comes before emission, so new particles first show at the origin with age 0.
        for (auto& p : particles_) {
            p.age += dt;
            p.velocity.y -= kGravity * gravityModifier * dt;
            p.position += p.velocity * dt;
        }
        std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    }
    if (!playing_) return;
    if (burstPending_) {
        burstPending_ = false;
        Burst();
    }
    if (dt <= 0) return;
    time_ += dt;
    if (emitting_ && rateOverTime > 0) {
        emitDebt_ += rateOverTime * dt;
        // Only whole particles come out and the fraction carries over: 10 per second at dt 0.25
        // makes 2.5, so 2 now and 0.5 kept.
        const int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
    }
    const float cycle = std::max(0.0001f, duration);
    // A long step can cross several cycles: duration 1 and time 2.5 burst twice and leave 0.5. The
    // floor on cycle keeps a zero duration from looping forever.
    while (emitting_ && time_ >= cycle) {
        if (loop) {
            time_ -= cycle;
            Burst();
        } else {
            time_ = cycle;
            emitting_ = false;
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::EmitWorld(const Camera& camera, std::vector<WorldDrawItem>& out) const {
    if (!drawInWorld) return;
    for (const auto& p : particles_) {
        Color c = p.color;
        if (fadeOut) c.a *= 1.f - std::clamp(p.age / p.lifetime, 0.f, 1.f);
        if (c.a <= 0) continue;
        const float h = p.size * 0.5f;
        WorldDrawItem item;
        item.sortingLayer = sortingLayer;
        item.sortingOrder = sortingOrder;
        item.depth = camera.WorldToScreenPoint(p.position).z;
        // Corners are offset along the world axes, so the transform's rotation and scale don't
        // affect the quads.
        const Vector3 corners[4] = {p.position + Vector3{-h, -h, 0}, p.position + Vector3{-h, h, 0},
                                    p.position + Vector3{h, h, 0}, p.position + Vector3{h, -h, 0}};
        for (size_t i = 0; i < 4; ++i) item.quad.corners[i] = camera.WorldToScreenPoint(corners[i]);
        item.quad.sprite = sprite;
        item.quad.color = c;
        out.push_back(std::move(item));
    }
}

}  // namespace engine
