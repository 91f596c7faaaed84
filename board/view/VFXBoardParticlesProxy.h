/*
 * Passes effect requests on to whichever controller is registered at the moment of the call. The
 * static reference is read anew each time, so a replaced controller is picked up, but an index
 * from the earlier one does not carry over to the new lists.
 */
#pragma once
#include <cstdint>
#include <string>

#include "board/view/VFXBoardParticleController.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace tolvanne {

// Forwards to the scene's board particle controller; -1 and nothing without one.
class VFXBoardParticlesProxy : public engine::Component {
public:
    std::int32_t SetParticles(VFXBoardParticleController::ParticleType type,
                              engine::Transform* parent) const {
        VFXBoardParticleController* c = VFXBoardParticleController::instance.get();
        // A -1 may be given back to TurnOffParticles, which ignores negative indices.
        return c ? c->SetParticles(type, parent) : -1;
    }
    void TurnOffParticles(VFXBoardParticleController::ParticleType type, std::int32_t index) const {
        if (VFXBoardParticleController* c = VFXBoardParticleController::instance.get())
            c->TurnOffParticles(type, index);
    }
    std::string typeName() const override { return "VFXBoardParticlesProxy"; }
};

}  // namespace tolvanne
