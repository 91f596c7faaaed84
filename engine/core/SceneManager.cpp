/*
 * Keeps the scene records, each owning its root objects, and moves scenes through loading,
 * activation and unloading. A Scene is just an integer handle that is looked up again on each
 * query, so it may outlive its record. LoadScene, LoadSceneAsync and UnloadSceneAsync only queue
 * work; Advance takes it from the front of the queue and calls Activate or Unload, while
 * LoadSceneNow activates directly. Events are raised in the middle of these steps and listeners
 * may call back in, so the code works on copies and looks records up again by handle.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"

namespace engine {

namespace {
// Null while no engine is current; the Scene queries then answer as they do for an unknown handle.
SceneManager* Mgr() {
    Engine* e = Engine::Current();
    return e ? &e->scenes() : nullptr;
}

// Scene events are raised from inside the frame: a failing listener is logged there, and the
// frame (and the load that raised it) goes on.
template <class... Args, class... Values>
void Raise(const char* what, const Event<Args...>& event, Values&&... values) {
    try {
        event.Invoke(std::forward<Values>(values)...);
    } catch (const std::exception& ex) {
        Debug::LogException(std::string(what) + ": " + ex.what());
    } catch (...) {
        Debug::LogException(std::string(what) + ": unknown exception");
    }
}
}  // namespace

// ---- Scene handle ----

bool Scene::IsValid() const {
    auto* m = Mgr();
    return m && handle_ != 0 && m->data(handle_) != nullptr;
}
bool Scene::isLoaded() const {
    auto* m = Mgr();
    const auto* d = m ? m->data(handle_) : nullptr;
    return d && d->loaded;
}
const std::string& Scene::name() const {
    // The result is a reference, so the fallback has to outlive the call. A real name lives in the
    // scene's record and goes with it: copy it before anything that may unload the scene.
    static const std::string none;
    auto* m = Mgr();
    const auto* d = m ? m->data(handle_) : nullptr;
    return d ? d->name : none;
}
int Scene::buildIndex() const {
    auto* m = Mgr();
    const auto* d = m ? m->data(handle_) : nullptr;
    return d ? d->buildIndex : -1;
}
int Scene::rootCount() const {
    auto* m = Mgr();
    const auto* d = m ? m->data(handle_) : nullptr;
    return d ? static_cast<int>(d->roots.size()) : 0;
}
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    auto* m = Mgr();
    const auto* d = m ? m->data(handle_) : nullptr;
    if (!d) return out;
    for (auto& r : d->roots)
        if (!r->destroyed()) out.push_back(r.get());
    return out;
}

int Scene::RootIndexOf(const GameObject* go) const {
    auto* m = Mgr();
    const auto* d = m ? m->data(handle_) : nullptr;
    if (!d) return 0;
    int index = 0;
    for (auto& r : d->roots) {
        // Destroyed roots take no place, which keeps the index in step with GetRootGameObjects().
        // With roots A (destroyed), B and C, C is at 1.
        if (r->destroyed()) continue;
        if (r.get() == go) return index;
        ++index;
    }
    return 0;
}

// ---- manager ----

SceneManager::SceneManager() {
    // Objects made before any scene loads go to an untitled scene, as in the editor.
    auto d = std::make_unique<Data>();
    // Handles count up from 1 and are not reused, so 0 is free to mean no scene, and an old handle
    // can't come to name a newer scene.
    d->handle = nextHandle_++;
    d->name = "Untitled";
    d->loaded = true;
    active_ = d->handle;
    scenes_.push_back(std::move(d));
}

SceneManager::~SceneManager() = default;

// The returned index is the entry's position. Entries are only appended, so it stays valid. If a
// name is added twice, FindBuild gives the first one.
int SceneManager::AddToBuild(std::string name, SceneBuilder builder) {
    build_.emplace_back(std::move(name), std::move(builder));
    return static_cast<int>(build_.size()) - 1;
}

int SceneManager::FindBuild(const std::string& name) const {
    for (size_t i = 0; i < build_.size(); ++i)
        if (build_[i].first == name) return static_cast<int>(i);
    return -1;
}

SceneManager::Data* SceneManager::data(int handle) {
    for (auto& d : scenes_)
        if (d->handle == handle) return d.get();
    return nullptr;
}
const SceneManager::Data* SceneManager::data(int handle) const {
    for (auto& d : scenes_)
        if (d->handle == handle) return d.get();
    return nullptr;
}

// Takes over the object and makes it a root. An unknown handle falls back to the active scene, and
// if that is gone too, to a new untitled one. A negative index or one past the end appends: with 3
// roots, -1 and 5 both become 3, while 1 inserts before the second root.
void SceneManager::AddRoot(int handle, std::shared_ptr<GameObject> obj, int index) {
    Data* d = data(handle);
    if (!d) d = data(active_);
    if (!d) {
        active_ = CreateScene("Untitled").handle();
        d = data(active_);
    }
    obj->sceneHandle_ = d->handle;
    obj->parent_ = nullptr;
    if (index < 0 || index > static_cast<int>(d->roots.size())) index = static_cast<int>(d->roots.size());
    d->roots.insert(d->roots.begin() + index, std::move(obj));
}

std::shared_ptr<GameObject> SceneManager::RemoveRoot(int handle, const GameObject* obj) {
    Data* d = data(handle);
    if (!d) return nullptr;
    auto it = std::find_if(d->roots.begin(), d->roots.end(),
                           [&](const std::shared_ptr<GameObject>& r) { return r.get() == obj; });
    if (it == d->roots.end()) return nullptr;
    // Copied before the erase, since the list may hold the last reference. The object keeps its
    // old scene handle until AddRoot sets a new one.
    auto self = *it;
    d->roots.erase(it);
    return self;
}

// Includes the survivors' scene, which is also marked loaded. The pointers don't own the objects,
// so a caller that destroys some must expect others in the list to go with them.
std::vector<GameObject*> SceneManager::AllRoots() const {
    std::vector<GameObject*> out;
    for (auto& d : scenes_) {
        if (!d->loaded) continue;
        for (auto& r : d->roots)
            if (!r->destroyed()) out.push_back(r.get());
    }
    return out;
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    const int idx = FindBuild(name);
    if (idx < 0) {
        Debug::LogError("Scene '" + name +
                        "' couldn't be loaded because it has not been added to the build settings");
        return;
    }
    LoadScene(idx, mode);
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.size())) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
        return;
    }
    Pending p;
    p.op = std::make_shared<AsyncOperation>();
    p.buildIndex = buildIndex;
    p.mode = mode;
    // Skips the frame count and the activation check in Advance, but not the queue: earlier
    // entries still go first.
    p.synchronous = true;
    pending_.push_back(std::move(p));
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    const int idx = FindBuild(name);
    if (idx < 0) {
        Debug::LogError("Scene '" + name +
                        "' couldn't be loaded because it has not been added to the build settings");
        return nullptr;
    }
    return LoadSceneAsync(idx, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.size())) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
        return nullptr;
    }
    Pending p;
    p.op = std::make_shared<AsyncOperation>();
    p.buildIndex = buildIndex;
    p.mode = mode;
    // The queue and the caller share one operation, so a change to allowSceneActivation after this
    // call is seen by Advance.
    pending_.push_back(p);
    return p.op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
    Data* d = data(scene.handle());
    // Null tells the caller that nothing was queued. The survivors' scene can't be unloaded this
    // way. A scene queued twice is unloaded once; the second entry finds no record, and its
    // operation still completes.
    if (!d || !d->loaded || d->survivors) return nullptr;
    Pending p;
    p.op = std::make_shared<AsyncOperation>();
    p.unloadHandle = d->handle;
    pending_.push_back(p);
    return p.op;
}

void SceneManager::Advance() {
    // Loads advance in order; a load that waits for activation holds back the ones behind it.
    constexpr int kLoadFrames = 3;
    while (!pending_.empty()) {
        Pending& p = pending_.front();
        if (p.unloadHandle) {
            // The entry leaves the queue before any listener can run, and p dangles from then on,
            // so what is needed is copied first. Work queued by a listener is picked up by this
            // same loop.
            auto op = p.op;
            const int h = p.unloadHandle;
            pending_.erase(pending_.begin());
            Unload(h);
            op->progress_ = 1;
            op->done_ = true;
            Raise("AsyncOperation.completed", op->completed, op.get());
            continue;
        }
        if (!p.synchronous) {
            // Each call counts one frame and returns, so progress reads 0.3, 0.6 and 0.9 after
            // three calls. The fourth call activates the scene, or returns with progress still at
            // 0.9 while activation is held.
            if (p.framesWaited < kLoadFrames) {
                p.framesWaited++;
                p.op->progress_ = 0.9f * static_cast<float>(p.framesWaited) / kLoadFrames;
                return;
            }
            if (!p.op->allowSceneActivation) return;
        }
        auto op = p.op;
        const int idx = p.buildIndex;
        const LoadSceneMode mode = p.mode;
        pending_.erase(pending_.begin());
        Activate(idx, mode);
        op->progress_ = 1;
        op->done_ = true;
        Raise("AsyncOperation.completed", op->completed, op.get());
    }
}

Scene SceneManager::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    const int idx = FindBuild(name);
    if (idx < 0) {
        Debug::LogError("Scene '" + name +
                        "' couldn't be loaded because it has not been added to the build settings");
        return {};
    }
    return Activate(idx, mode);
}

Scene SceneManager::Activate(int buildIndex, LoadSceneMode mode) {
    Engine* e = Engine::Current();
    // Read once here because the flag is set only after sceneLoaded has been raised; both hook
    // groups belong to the same first load.
    const bool first = !firstLoadDone_;
    if (first) RunHooks(HookTime::BeforeSceneLoad);
    if (mode == LoadSceneMode::Single) {
        // Unload erases from scenes_, so the handles are collected before the first one goes. The
        // survivors' scene is left out and stays loaded.
        std::vector<int> handles;
        for (auto& d : scenes_)
            if (d->loaded && !d->survivors) handles.push_back(d->handle);
        for (int h : handles) Unload(h);
    }
    auto d = std::make_unique<Data>();
    d->handle = nextHandle_++;
    d->name = build_[static_cast<size_t>(buildIndex)].first;
    d->buildIndex = buildIndex;
    d->loaded = true;
    const Scene scene(d->handle);
    scenes_.push_back(std::move(d));
    const Scene oldActive(active_);
    // New objects of the builder land in the new scene.
    const int savedActive = active_;
    active_ = scene.handle();
    // Awake is held back until the batch ends, so components wake with the builder's whole scene
    // in place. Both catch blocks fall through to EndLifecycleBatch, and a failed build leaves a
    // loaded scene with whatever was made by then.
    e->BeginLifecycleBatch();
    try {
        build_[static_cast<size_t>(buildIndex)].second(scene);
    } catch (const std::exception& ex) {
        Debug::LogException(std::string("Scene build '") + scene.name() + "': " + ex.what());
    } catch (...) {
        // Anything else would leave the batch open and no component would ever awake again.
        Debug::LogException(std::string("Scene build '") + scene.name() + "': unknown exception");
    }
    e->EndLifecycleBatch();
    // An additive load gives the active place back to the earlier scene, unless that one is no
    // longer loaded. With active_ at 0, for instance, data(0) is null and the new scene stays
    // active.
    const bool makeActive = mode == LoadSceneMode::Single || !data(savedActive) || !data(savedActive)->loaded;
    if (!makeActive) active_ = savedActive;
    if (makeActive && oldActive != scene) Raise("activeSceneChanged", activeSceneChanged, oldActive, scene);
    Raise("sceneLoaded", sceneLoaded, scene, mode);
    if (first) {
        firstLoadDone_ = true;
        RunHooks(HookTime::AfterSceneLoad);
    }
    return scene;
}

void SceneManager::Unload(int handle) {
    Data* d = data(handle);
    if (!d || !d->loaded) return;
    // The roots go while the record still counts as loaded, so an OnDestroy can query its scene.
    // The flag is cleared before another active scene is picked, or this one could be picked
    // again.
    DestroyRoots(*d);
    d->loaded = false;
    const Scene s(handle);
    if (active_ == handle) {
        // The first loaded scene in load order takes over, never the survivors' scene. 0 stays
        // when none is left.
        active_ = 0;
        for (auto& x : scenes_)
            if (x->loaded && !x->survivors) {
                active_ = x->handle;
                break;
            }
    }
    // Listeners still read the scene's name and build index; the record goes after them, and
    // handles to it read as invalid from then on.
    Raise("sceneUnloaded", sceneUnloaded, s);
    // Found again by handle, because listeners may have added or removed scenes and shifted the
    // positions.
    std::erase_if(scenes_, [&](const std::unique_ptr<Data>& x) { return x->handle == handle; });
}

void SceneManager::RunShutdownHooks() {
    RunHooks(HookTime::AtShutdown);
}

// Empties every scene, the survivors' included, but keeps the records and raises no sceneUnloaded.
// Each handle is looked up anew, since an OnDestroy may change the scene list.
void SceneManager::UnloadAll() {
    std::vector<int> handles;
    for (auto& d : scenes_) handles.push_back(d->handle);
    for (int h : handles)
        if (Data* d = data(h)) DestroyRoots(*d);
}

// Each pass walks a copy, which keeps the objects alive and the iteration valid while the real
// list changes. The outer loop ends only because destroying a root takes it out of d.roots.
void SceneManager::DestroyRoots(Data& d) {
    // An OnDestroy may make new objects in this scene; they go too, or the record dropped
    // below would free them without their destroy and leave the engine pointing at them.
    while (!d.roots.empty())
        for (auto& r : std::vector<std::shared_ptr<GameObject>>(d.roots)) Object::DestroyImmediate(r.get());
}

// The new scene is loaded at once with build index -1. It doesn't become active, and sceneLoaded
// is not raised.
Scene SceneManager::CreateScene(const std::string& name) {
    auto d = std::make_unique<Data>();
    d->handle = nextHandle_++;
    d->name = name;
    d->loaded = true;
    const Scene s(d->handle);
    scenes_.push_back(std::move(d));
    return s;
}

Scene SceneManager::GetActiveScene() const {
    return Scene(active_);
}

bool SceneManager::SetActiveScene(Scene scene) {
    const Data* d = data(scene.handle());
    if (!d || !d->loaded || d->survivors) return false;
    // Choosing the scene that is already active succeeds without an event.
    if (active_ == scene.handle()) return true;
    const Scene old(active_);
    active_ = scene.handle();
    Raise("activeSceneChanged", activeSceneChanged, old, scene);
    return true;
}

Scene SceneManager::GetSceneByName(const std::string& name) const {
    for (auto& d : scenes_)
        if (d->loaded && d->name == name) return Scene(d->handle);
    return {};
}

Scene SceneManager::GetSceneByBuildIndex(int index) const {
    for (auto& d : scenes_)
        if (d->loaded && d->buildIndex == index) return Scene(d->handle);
    return {};
}

int SceneManager::sceneCount() const {
    int n = 0;
    for (auto& d : scenes_) n += d->loaded && !d->survivors;
    return n;
}

// Counts with the same filter as sceneCount(), so 0 to sceneCount() - 1 are the valid indices;
// others give an invalid Scene. An unload shifts the later scenes down by one.
Scene SceneManager::GetSceneAt(int index) const {
    int n = 0;
    for (auto& d : scenes_)
        if (d->loaded && !d->survivors) {
            if (n == index) return Scene(d->handle);
            ++n;
        }
    return {};
}

// Made on first use. The survivors flag is what keeps it out of single-mode unloads, sceneCount()
// and SetActiveScene.
Scene SceneManager::dontDestroyOnLoadScene() {
    if (!survivorsHandle_) {
        auto d = std::make_unique<Data>();
        d->handle = nextHandle_++;
        d->name = "DontDestroyOnLoad";
        d->loaded = true;
        d->survivors = true;
        survivorsHandle_ = d->handle;
        scenes_.push_back(std::move(d));
    }
    return Scene(survivorsHandle_);
}

void SceneManager::AddRuntimeHook(HookTime when, std::function<void()> fn) {
    hooks_.emplace_back(when, std::move(fn));
}

// Runs over a copy, so a hook may add hooks without breaking the loop; those added are not part of
// this pass. Hooks for the same time run in the order they were added.
void SceneManager::RunHooks(HookTime when) {
    for (auto& [w, fn] : std::vector<std::pair<HookTime, std::function<void()>>>(hooks_))
        if (w == when) fn();
}

void DontDestroyOnLoad(GameObject* obj) {
    if (!IsAlive(obj)) return;
    Engine* e = Engine::Current();
    GameObject* root = obj->transform()->root()->gameObject();
    if (root != obj) {
        Debug::LogWarning(
            "DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    auto& sm = e->scenes();
    const Scene target = sm.dontDestroyOnLoadScene();
    if (obj->scene() == target) return;
    // The local reference keeps the object alive between the two lists. If its scene doesn't list
    // it as a root, RemoveRoot gives null and nothing moves.
    auto self = sm.RemoveRoot(obj->scene().handle(), obj);
    if (self) sm.AddRoot(target.handle(), std::move(self));
}

// The batch holds back Awake until the whole tree is built. A build that throws is logged and the
// batch still closes, so the caller gets the root with whatever was added before the failure.
GameObject* Instantiate(const Template& t, Transform* parent) {
    Engine* e = Engine::Current();
    e->BeginLifecycleBatch();
    GameObject* root = GameObject::Create(t.name + "(Clone)", parent);
    try {
        if (t.build) t.build(*root);
    } catch (const std::exception& ex) {
        Debug::LogException(std::string("Instantiate '") + t.name + "': " + ex.what());
    } catch (...) {
        Debug::LogException(std::string("Instantiate '") + t.name + "': unknown exception");
    }
    e->EndLifecycleBatch();
    return root;
}

}  // namespace engine
