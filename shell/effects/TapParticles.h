#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/world/ParticleSystem.h"

namespace tolvanne {

class VibrationsConfig;
class VibrationsProxy;

// Plays the tap burst: the particle system moves to the tap, takes the sampled colour (times
// multiplicationColor) as its start colour and plays from the start, with a light haptic tick.
class TapParticles : public engine::Component {
public:
    // One played burst, as the dump reads it.
    struct Burst {
        engine::Vector3 position;
        engine::Color sampled;     // the colour asked for
        engine::Color startColor;  // sampled times multiplicationColor
    };
    static constexpr std::size_t kRecentBursts = 8;

    engine::Ref<VibrationsConfig> vibrationsConfig;
    engine::Ref<VibrationsProxy> vibrationsProxy;
    engine::Ref<engine::ParticleSystem> tapParticleSystem;
    engine::Color multiplicationColor{1, 1, 1, 1};

    void OnTapParticlesRequested(engine::Vector3 position, engine::Color color);

    int burstsPlayed() const { return burstsPlayed_; }
    // The last bursts, oldest first (at most kRecentBursts).
    std::size_t recentCount() const { return std::min<std::size_t>(burstsPlayed_, kRecentBursts); }
    const Burst& recent(std::size_t i) const;

    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "TapParticles"; }

private:
    std::array<Burst, kRecentBursts> recent_{};
    int burstsPlayed_ = 0;
    engine::Subscription tapRequested_;
};

}  // namespace tolvanne
