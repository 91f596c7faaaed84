#pragma once

namespace engine {
class SceneManager;
}

namespace Palvorn {

// Starts the core the way the engine starts it: once the first scene has loaded, the main thread
// is recorded and the core is touched, which loads its configuration and starts it when the
// configuration asks for it.
class CoreStartup {
public:
    // Also shuts the core down as the engine shuts down.
    static void Register(engine::SceneManager& scenes);
    // What the hooks run; no error escapes into the engine.
    static void AfterFirstSceneLoaded();
    // A started core is shut down, its services last to first, while the scenes' objects still
    // exist; a core nobody used is not made now.
    static void AtEngineShutdown();
};

}  // namespace Palvorn
