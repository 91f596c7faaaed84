#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Event.h"
#include "engine/core/FramePhase.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

class Component;
class GameObject;
class Transform;
class DataAsset;
class SceneManager;

// The engine: object registry, frame loop and lifecycle; it owns the routine scheduler, the
// scenes and the frame times.
// One is current at a time (tests make one per case); the static facades read it.
class Engine {
public:
    explicit Engine(Clock::Mode clockMode = Clock::Mode::Manual);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    Clock& clock() { return clock_; }
    const TimeState& time() const { return time_; }
    TimeState& mutableTime() { return time_; }
    SceneManager& scenes() { return *scenes_; }

    // Runs one frame whose unscaled length is dt seconds. Manual clocks advance by dt first.
    void RunFrame(double dt);
    // Runs frames of dt until the given game seconds have passed.
    void RunFor(double seconds, double dt = 1.0 / 60.0);
    void RunFrames(int n, double dt = 1.0 / 60.0);
    FramePhase phase() const { return phase_; }

    // Platform modules plug into the frame here (input, layout, drawing, host queues).
    int AddFrameHook(FramePhase phase, std::function<void()> fn);
    void RemoveFrameHook(int token);

    // Application state changes, delivered to every active component.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }
    void SetApplicationFocus(bool focused);
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Delivers OnApplicationQuit, then destroys every scene.
    void Shutdown();

    // While a batch is open, created or activated components wait for their Awake/OnEnable until
    // the batch closes (scene building and template instantiation: every field is set first).
    void BeginLifecycleBatch();
    void EndLifecycleBatch();

    // Objects of every loaded scene.
    std::vector<GameObject*> AllRootObjects() const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // Data assets live outside scenes.
    template <class T, class... A>
    T* CreateAsset(std::string name, A&&... args);
    template <class T>
    std::vector<T*> FindAssetsOfType() const;
    const std::vector<std::shared_ptr<DataAsset>>& assets() const { return assets_; }

    // Routine scheduler (used through Component::StartRoutine).
    RoutineScheduler& routines() { return routines_; }
    RoutineHandle StartRoutine(Component* owner, Routine routine) {
        return routines_.Start(owner, std::move(routine));
    }
    void StopRoutine(std::uint64_t id) { routines_.Stop(id); }
    void StopRoutinesOf(const Component* owner) { routines_.StopAllOf(owner); }
    bool RoutineRunning(std::uint64_t id) const { return routines_.Running(id); }
    std::shared_ptr<detail::RoutineState> RoutineById(std::uint64_t id) const { return routines_.ById(id); }
    std::shared_ptr<detail::RoutineState> runningRoutine() const { return routines_.current(); }
    void RegisterWait(const std::shared_ptr<detail::RoutineState>& st, const detail::WaitState& w) {
        routines_.RegisterWait(st, w);
    }
    size_t routineCount() const { return routines_.count(); }

    // Lifecycle plumbing for GameObject/Component.
    void QueueDestroy(Object* obj);
    void Graveyard(std::shared_ptr<Object> obj);
    void OnComponentAttached(Component* c);
    void Unregister(Component* c);
    void AwakenAndEnable(Component* c);
    void Disable(Component* c);
    void QueueStart(Component* c);
    bool lifecycleBatchOpen() const { return batchDepth_ > 0; }

    // Calls a component callback; an exception is logged and does not reach the engine.
    static void SafeCall(Component* c, const char* what, const std::function<void()>& fn);

private:
    friend class SceneManager;
    void RunHooks(FramePhase p);
    void RunStarts();
    void RunUpdates(bool late);
    void FlushDestroys();
    void CompactUpdateList();

    Clock clock_;
    TimeState time_;
    std::unique_ptr<SceneManager> scenes_;
    FramePhase phase_ = FramePhase::Input;
    bool paused_ = false;
    bool focused_ = true;
    bool quitRequested_ = false;
    bool shutDown_ = false;

    struct Hook {
        int token;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    std::vector<Hook> hookSnapshot_;  // what RunHooks walks
    bool hooksChanged_ = false;
    int nextHook_ = 1;

    std::vector<Component*> updateList_;  // creation order; entries nulled on destroy
    bool updateListDirty_ = false;
    std::vector<Ref<Component>> pendingStart_;
    int batchDepth_ = 0;
    std::vector<Ref<Component>> batched_;

    std::vector<std::pair<Object*, std::weak_ptr<void>>> destroyQueue_;
    std::vector<std::shared_ptr<Object>> graveyard_;

    std::vector<std::shared_ptr<DataAsset>> assets_;

    RoutineScheduler routines_;  // after the time, clock and phase it reads

    Engine* previous_ = nullptr;
};

// Marks a root object to survive scene loads.
void DontDestroyOnLoad(GameObject* obj);

}  // namespace engine

#include "engine/core/DataAsset.h"
#include "engine/core/GameObject.h"

namespace engine {

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    for (GameObject* root : AllRootObjects())
        if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (GameObject* root : AllRootObjects()) {
        auto v = root->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), v.begin(), v.end());
    }
    return out;
}

template <class T, class... A>
T* Engine::CreateAsset(std::string name, A&&... args) {
    auto a = std::shared_ptr<T>(new T(std::forward<A>(args)...));
    a->setName(std::move(name));
    T* raw = a.get();
    assets_.push_back(std::move(a));
    raw->OnCreated();
    return raw;
}

template <class T>
std::vector<T*> Engine::FindAssetsOfType() const {
    std::vector<T*> out;
    for (auto& a : assets_)
        if (!a->destroyed())
            if (auto* t = dynamic_cast<T*>(a.get())) out.push_back(t);
    return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Engine::Current()->FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Engine::Current()->FindObjectsOfType<T>(includeInactive);
}

}  // namespace engine
