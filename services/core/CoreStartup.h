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
    static void Register(engine::SceneManager& scenes);
    // What the hook runs; no error escapes into the engine.
    static void AfterFirstSceneLoaded();
};

}  // namespace Palvorn
