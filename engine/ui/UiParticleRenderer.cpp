/*
 * Turns the live particles of a system into quads in the canvas's draw list. The system is either
 * set explicitly or found on the same object, and being set here takes it out of the world view.
 * Emit maps each particle to the screen and gives it the tint and clip of the prepared item.
 */
#include "engine/ui/UiParticleRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/world/ParticleSystem.h"

namespace engine {

void UiParticleRenderer::Awake() {
    Graphic::Awake();
    setRaycastTarget(false);
}

void UiParticleRenderer::OnEnable() {
    Graphic::OnEnable();
    // A system set before enabling is kept; the one on this object is just the default.
    if (!particleSystem_) SetParticleSystem(GetComponent<ParticleSystem>());
}

void UiParticleRenderer::SetParticleSystem(ParticleSystem* system) {
    particleSystem_.reset(system);
    // Drawn here, not a second time by the world view.
    if (system) system->drawInWorld = false;
}

const ParticleSystem* UiParticleRenderer::system() const {
    return particleSystem_ ? particleSystem_.get() : GetComponent<ParticleSystem>();
}

void UiParticleRenderer::Emit(const UiDrawItem& item, DrawList& out) const {
    const ParticleSystem* system = this->system();
    if (!system || system->particles().empty()) return;
    const Canvas* c = canvas();
    const Canvas* root = c ? c->rootCanvas() : nullptr;
    const auto toScreen = [root](Vector3 p) {
        const Vector2 world{p.x, p.y};
        // Without a root canvas the world position is used as the screen position.
        return root ? root->WorldToScreen(world) : world;
    };
    const Color tint = FinalColor(item.groupAlpha);
    for (const ParticleSystem::Particle& p : system->particles()) {
        Color color = p.color * tint;
        // Fades linearly with age: at age 1 of lifetime 4 the alpha is multiplied by 0.75.
        if (system->fadeOut) color.a *= 1.f - std::clamp(p.age / p.lifetime, 0.f, 1.f);
        if (color.a <= 0) continue;
        const float h = p.size * 0.5f;
        DrawQuad q;
        // Corners run bottom-left, top-left, top-right, bottom-right, as in UiDrawItem. Each is
        // mapped separately, so the canvas scale applies to the size as well as the position.
        q.corners = {toScreen(p.position + Vector3{-h, -h, 0}), toScreen(p.position + Vector3{-h, h, 0}),
                     toScreen(p.position + Vector3{h, h, 0}), toScreen(p.position + Vector3{h, -h, 0})};
        q.sprite = system->sprite;
        q.color = color;
        q.clipped = item.clipped;
        q.clip = item.clip;
        out.items.emplace_back(std::move(q));
    }
}

}  // namespace engine
