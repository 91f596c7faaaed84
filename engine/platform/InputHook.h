#pragma once

namespace engine {

class Engine;

// Applies fed input at the start of each of this engine's frames. Idempotent per engine.
void InstallInput(Engine& engine);

}  // namespace engine
