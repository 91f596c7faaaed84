#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"
#include "engine/world/WorldDrawable.h"

namespace engine {

// A simple particle effect: each cycle of `duration` seconds starts with a burst of burstCount
// particles at the transform's position (plus rateOverTime more per second), flying out in
// random directions at startSpeed and living startLifetime seconds on scaled time. As in the
// engine, a play's first burst comes out at the next simulation step (the frame's update), so
// fields set right after creation still apply. Particles live in world space and are drawn as
// small quads (the sprite, or flat squares).
class ParticleSystem : public Component, public WorldDrawable {
public:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 0.1f;
        Color color = Color::white();
    };

    float duration = 1;
    bool loop = false;
    bool playOnAwake = true;  // plays each time the system becomes enabled
    Color startColor = Color::white();
    float startSize = 0.1f;  // world units
    float startLifetime = 1;
    float startSpeed = 2;  // world units per second
    float gravityModifier = 0;
    int burstCount = 10;
    float rateOverTime = 0;
    int maxParticles = 1000;
    bool fadeOut = true;  // alpha falls to 0 over each particle's life
    SpritePtr sprite;
    int sortingLayer = 0;
    int sortingOrder = 0;
    std::uint32_t randomSeed = 0;  // 0: a new seed for every play
    // Off when a canvas draws the particles instead (UiParticleRenderer).
    bool drawInWorld = true;

    void Play();
    // Ends emission; particles already out live on unless clear is set.
    void Stop(bool clear = false);
    void Pause();
    void Clear();
    // Emits count particles at once, playing or not.
    void Emit(int count);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isEmitting() const { return emitting_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
    // Playing or with particles left.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances the simulation by dt seconds (Update does it with the frame's scaled delta time);
    // dt 0 only releases a pending burst.
    void Simulate(float dt);

    void EmitWorld(const Camera& camera, std::vector<WorldDrawItem>& out) const override;
    std::string typeName() const override { return "ParticleSystem"; }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Burst();
    std::mt19937 rng_;
    std::vector<Particle> particles_;
    float time_ = 0;
    float emitDebt_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    bool burstPending_ = false;
};

}  // namespace engine
