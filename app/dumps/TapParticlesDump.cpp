/*
 * Captures the tap effect as JSON by reading three sources: the TapParticles object with its
 * retained bursts, the ParticlesController that holds the read texture, and the particle system
 * itself. Only TapParticles is required; the other two are optional and show up as false or null
 * when absent. Nothing is played or changed here.
 */
#include "app/dumps/TapParticlesDump.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "shell/effects/ParticlesController.h"
#include "shell/effects/TapParticles.h"

namespace tolvanne::host {

namespace {

// Gives the colour as Color32 holds it, for the sampled pixel; Floats passes the components on
// unconverted, so start colours lose no precision.
nlohmann::json Bytes(engine::Color c) {
    const engine::Color32 b = engine::Color32::From(c);
    return {b.r, b.g, b.b, b.a};
}

nlohmann::json Floats(engine::Color c) {
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

nlohmann::json DumpTapParticles() {
    engine::Engine* e = engine::Engine::Current();
    const TapParticles* tap = e ? e->FindObjectOfType<TapParticles>(true) : nullptr;
    if (!tap) return nullptr;
    nlohmann::json out;
    const ParticlesController* watcher = ParticlesController::Instance();
    out["watcher"] = watcher != nullptr;
    // A missing watcher and a watcher without a texture both end as a null "readTexture";
    // "watcher" tells the two apart.
    const engine::Texture* read = watcher ? watcher->readTexture() : nullptr;
    out["readTexture"] = read ? nlohmann::json{read->width(), read->height()} : nlohmann::json(nullptr);
    out["burstsPlayed"] = tap->burstsPlayed();
    nlohmann::json bursts = nlohmann::json::array();
    // Runs over the retained bursts only, so the array can be shorter than "burstsPlayed".
    for (std::size_t i = 0; i < tap->recentCount(); ++i) {
        const TapParticles::Burst& b = tap->recent(i);
        bursts.push_back({{"position", {b.position.x, b.position.y}},
                          {"color", Bytes(b.sampled)},
                          {"startColor", Floats(b.startColor)}});
    }
    out["bursts"] = std::move(bursts);
    out["multiplicationColor"] = Floats(tap->multiplicationColor);
    if (const engine::ParticleSystem* system = tap->tapParticleSystem.get()) {
        const engine::Vector3 at = system->transform()->position();
        out["system"] = {{"position", {at.x, at.y}},
                         {"playing", system->isPlaying()},
                         {"particles", system->particleCount()},
                         {"startColor", Floats(system->startColor)}};
    } else {
        out["system"] = nullptr;
    }
    return out;
}

}  // namespace tolvanne::host
