#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace engine {

class GameObject;
class Transform;

enum class LoadSceneMode { Single, Additive };

// A scene load or unload in progress. Loads stop at progress 0.9 while activation is held.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    Event<AsyncOperation*> completed;

private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
};

// Builds a scene's objects; runs inside a lifecycle batch, so Awake sees the whole scene.
using SceneBuilder = std::function<void(Scene)>;

// A reusable object tree; Instantiate builds a fresh copy under a parent.
struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;
};
GameObject* Instantiate(const Template& t, Transform* parent = nullptr);

class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    // Build settings: scenes in build-index order.
    int AddToBuild(std::string name, SceneBuilder builder);
    int sceneCountInBuildSettings() const { return static_cast<int>(build_.size()); }

    // Loads at the start of the next frame, as the engine does.
    void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads over a few frames; activation waits for allowSceneActivation.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);
    // Loads at once (boot and tests): before-load hooks, build, awake, after-load hooks.
    Scene LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);

    Scene CreateScene(const std::string& name);
    Scene GetActiveScene() const;
    bool SetActiveScene(Scene scene);
    Scene GetSceneByName(const std::string& name) const;
    Scene GetSceneByBuildIndex(int index) const;
    int sceneCount() const;  // loaded scenes, without the survivors' scene
    Scene GetSceneAt(int index) const;
    Scene dontDestroyOnLoadScene();

    Event<Scene, LoadSceneMode> sceneLoaded;
    Event<Scene> sceneUnloaded;
    Event<Scene, Scene> activeSceneChanged;

    // Hooks that run once: before the first scene loads, after it has loaded, and as the engine
    // shuts down (every component has had OnApplicationQuit; no scene is unloaded yet).
    enum class HookTime { BeforeSceneLoad, AfterSceneLoad, AtShutdown };
    void AddRuntimeHook(HookTime when, std::function<void()> fn);

    // Internal: scene records.
    struct Data {
        int handle = 0;
        std::string name;
        int buildIndex = -1;
        bool loaded = false;
        bool survivors = false;
        std::vector<std::shared_ptr<GameObject>> roots;
    };
    Data* data(int handle);
    const Data* data(int handle) const;
    void AddRoot(int handle, std::shared_ptr<GameObject> obj, int index = -1);
    std::shared_ptr<GameObject> RemoveRoot(int handle, const GameObject* obj);
    std::vector<GameObject*> AllRoots() const;
    void Advance();           // SceneLoad phase
    void RunShutdownHooks();  // shutdown, before UnloadAll
    void UnloadAll();         // shutdown

private:
    struct Pending {
        std::shared_ptr<AsyncOperation> op;
        int buildIndex = -1;
        LoadSceneMode mode = LoadSceneMode::Single;
        int unloadHandle = 0;  // non-zero: an unload
        int framesWaited = 0;
        bool synchronous = false;
    };
    int FindBuild(const std::string& name) const;
    Scene Activate(int buildIndex, LoadSceneMode mode);
    void Unload(int handle);
    void DestroyRoots(Data& d);
    void RunHooks(HookTime when);

    std::vector<std::pair<std::string, SceneBuilder>> build_;
    std::vector<std::unique_ptr<Data>> scenes_;  // in load order
    std::vector<Pending> pending_;
    int active_ = 0;
    int nextHandle_ = 1;
    int survivorsHandle_ = 0;
    bool firstLoadDone_ = false;
    std::vector<std::pair<HookTime, std::function<void()>>> hooks_;
};

}  // namespace engine
