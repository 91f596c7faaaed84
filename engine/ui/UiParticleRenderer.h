#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace engine {

class ParticleSystem;

// Draws the particle system on its object as part of its canvas, so a burst can show over the UI
// (the world view is drawn behind every canvas). Particle positions and sizes are world units of
// the canvas: screen pixels on a screen-space canvas. It takes no raycasts. The system may sit on
// a plain child object, so moving it changes nothing the UI has to lay out again.
class UiParticleRenderer : public Graphic {
public:
    // The system drawn: the one on this object until another is set.
    void SetParticleSystem(ParticleSystem* system);
    const ParticleSystem* system() const;
    void Emit(const UiDrawItem& item, DrawList& out) const override;
    void Awake() override;
    void OnEnable() override;
    std::string typeName() const override { return "UiParticleRenderer"; }

private:
    Ref<ParticleSystem> particleSystem_;
};

}  // namespace engine
