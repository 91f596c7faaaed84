#pragma once

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace tolvanne {

class RewardParticlesController;

// The flying rewards: a particle canvas above the board and the meta screens with the flights'
// controller, its image pool and its targets. Built after the screens, so it finds the wallet
// panel's counters; a counter that is not there yet gets a placeholder in the same place.
class FlightsBuild {
public:
    static constexpr int kSortingOrder = 30;
    static constexpr int kPoolSize = 30;
    static constexpr float kParticleSize = 72;

    static RewardParticlesController* ParticleCanvas();

    // The object named name (active or not), or, without one, an empty rectangle of the particle
    // canvas anchored at that point of the screen; placeholders start hidden when hidden is set.
    static engine::RectTransform* TargetOrPlaceholder(engine::GameObject* placeholders, const char* name,
                                                      float anchorX, float anchorY, bool hidden);
};

}  // namespace tolvanne
