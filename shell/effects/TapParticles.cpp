/*
 * Answers tap requests from ParticlesController by restarting one shared particle system, tinted
 * with the product of the requested colour and multiplicationColor. Start takes the subscription
 * and OnDestroy releases it. Each request is also written to a ring of recent bursts, even when no
 * particle system is set, and recent() reads the ring back.
 */
#include "shell/effects/TapParticles.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "framework/presentation/haptics/VibrationsConfig.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "shell/effects/ParticlesController.h"

namespace tolvanne {

void TapParticles::Start() {
    if (ParticlesController* controller = ParticlesController::Instance())
        tapRequested_ =
            controller->OnTapParticlesRequested.Subscribe(this, &TapParticles::OnTapParticlesRequested);
}

void TapParticles::OnDestroy() {
    tapRequested_.Release();
}

void TapParticles::OnTapParticlesRequested(engine::Vector3 position, engine::Color color) {
    const engine::Color m = multiplicationColor;
    const engine::Color start{color.r * m.r, color.g * m.g, color.b * m.b, color.a * m.a};
    if (engine::ParticleSystem* system = tapParticleSystem.get()) {
        system->transform()->setPosition(position);
        system->startColor = start;
        // From the start: a burst still in the air gives way to the new one's timing.
        system->Stop();
        system->Play();
    }
    // The running count picks the slot before it is raised, so the ninth burst (count 8)
    // overwrites slot 0.
    recent_[static_cast<std::size_t>(burstsPlayed_) % kRecentBursts] = Burst{position, color, start};
    ++burstsPlayed_;
    if (const VibrationsProxy* vibrations = vibrationsProxy.get(); vibrations && vibrationsConfig)
        vibrations->TapticVibrate(vibrationsConfig->OnTapParticlesVibrationType());
}

const TapParticles::Burst& TapParticles::recent(std::size_t i) const {
    const std::size_t count = recentCount();
    if (count == 0) return recent_[0];
    // After 10 bursts count is 8 and first is 2: recent(0) reads slot 2 and recent(7) reads slot 9
    // % 8 = 1.
    const std::size_t first = static_cast<std::size_t>(burstsPlayed_) - count;
    return recent_[(first + std::min(i, count - 1)) % kRecentBursts];
}

}  // namespace tolvanne
