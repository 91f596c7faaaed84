#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace tolvanne {

// Lends the board's particle effects (an active spawner's sparkle, an opened chest's glow, a
// popped bubble's burst) to item views and takes them back, reusing the effect objects. An effect
// is in use while its object is active; the lists only grow.
class VFXBoardParticleController : public engine::Component {
public:
    enum class ParticleType : std::int32_t { None = 0, Spawner = 1, Chest = 2, Bubble = 3 };

    static engine::Ref<VFXBoardParticleController> instance;

    // Editor: one template per kind and the object free effects wait under.
    engine::Template spawnerVFXParticleSystem;
    engine::Template chestVFXParticleSystem;
    engine::Template bubbleVFXParticleSystem;
    engine::Ref<engine::Transform> particleContainer;

    std::vector<engine::Ref<engine::GameObject>> spawnerVFXParticles;
    std::vector<engine::Ref<engine::GameObject>> chestVFXParticles;
    std::vector<engine::Ref<engine::GameObject>> bubbleVFXParticles;

    // An effect of the kind placed at the parent's origin; its index in the kind's list, or -1
    // for None or an unknown kind.
    std::int32_t SetParticles(ParticleType type, engine::Transform* parent);
    // Effect index of the kind goes back under the container, inactive.
    void TurnOffParticles(ParticleType type, std::int32_t index);

    // The kind's list, or null for None or an unknown kind.
    std::vector<engine::Ref<engine::GameObject>>* ListOf(ParticleType type);
    const std::vector<engine::Ref<engine::GameObject>>* ListOf(ParticleType type) const;
    // Effects of the kind active now.
    int CountInUse(ParticleType type) const;

    void Awake() override;
    void OnDestroy() override;
    std::string typeName() const override { return "VFXBoardParticleController"; }

private:
    const engine::Template* TemplateOf(ParticleType type) const;
};

const char* ParticleTypeName(VFXBoardParticleController::ParticleType type);

}  // namespace tolvanne
