#include "engine/core/Engine.h"

#include <algorithm>
#include <exception>

#include "engine/core/SceneManager.h"
#include "engine/diag/Debug.h"
#include "engine/text/DateTime.h"

namespace engine {
namespace {
Engine* g_current = nullptr;

// Frame lengths do not sum exactly (1/60 three times is not 0.05, nor is 0.05f): a wait is
// reached when the elapsed time is within a millionth of it. Relative, so any wait above zero
// still never ends while time stands still.
bool Reached(double elapsed, double wait) { return elapsed >= wait * (1 - 1e-6); }
}  // namespace

Engine::Engine(Clock::Mode clockMode) : clock_(clockMode) {
    previous_ = g_current;
    g_current = this;
    scenes_ = std::make_unique<SceneManager>();
    // Local dates follow the device zone of whichever engine is current.
    DateTime::SetLocalOffsetProvider([](std::int64_t utc) {
        Engine* e = Engine::Current();
        return e ? e->clock().utcOffsetSeconds(utc) : 0;
    });
}

Engine::~Engine() {
    Shutdown();
    routines_.clear();
    assets_.clear();
    graveyard_.clear();
    scenes_.reset();
    if (g_current == this) g_current = previous_;
}

Engine* Engine::Current() { return g_current; }

void Engine::SafeCall(Component* c, const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Debug::LogException(std::string(what) + ": " + e.what(), c);
    } catch (...) {
        Debug::LogException(std::string(what) + ": unknown exception", c);
    }
}

int Engine::AddFrameHook(FramePhase phase, std::function<void()> fn) {
    const int token = nextHook_++;
    hooks_.push_back({token, phase, std::move(fn)});
    hooksChanged_ = true;
    return token;
}

void Engine::RemoveFrameHook(int token) {
    std::erase_if(hooks_, [&](const Hook& h) { return h.token == token; });
    hooksChanged_ = true;
}

void Engine::RunHooks(FramePhase p) {
    phase_ = p;
    // A snapshot, as hooks may add or remove hooks; taken again only after a change.
    if (hooksChanged_) {
        hookSnapshot_ = hooks_;
        hooksChanged_ = false;
    }
    for (const Hook& h : hookSnapshot_)
        if (h.phase == p) h.fn();
}

void Engine::RunFrame(double dt) {
    if (shutDown_) return;
    if (dt < 0) dt = 0;
    clock_.advance(dt);
    time_.frameCount++;
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    time_.deltaTime = std::min(dt, time_.maximumDeltaTime) * time_.timeScale;
    time_.time += time_.deltaTime;

    RunHooks(FramePhase::Input);
    phase_ = FramePhase::SceneLoad;
    scenes_->Advance();
    RunHooks(FramePhase::SceneLoad);
    phase_ = FramePhase::Start;
    RunStarts();
    phase_ = FramePhase::Update;
    RunUpdates(false);
    RunHooks(FramePhase::Update);
    phase_ = FramePhase::Routines;
    ResumeRoutines(false);
    RunHooks(FramePhase::PostUpdate);
    phase_ = FramePhase::LateUpdate;
    RunUpdates(true);
    RunHooks(FramePhase::LateUpdate);
    RunHooks(FramePhase::Layout);
    RunHooks(FramePhase::Draw);
    phase_ = FramePhase::EndOfFrame;
    ResumeRoutines(true);
    RunHooks(FramePhase::EndOfFrame);
    phase_ = FramePhase::Destroy;
    FlushDestroys();
    RunHooks(FramePhase::Destroy);
    phase_ = FramePhase::Input;
}

void Engine::RunFor(double seconds, double dt) {
    const int frames = static_cast<int>(seconds / dt + 0.5);
    RunFrames(frames, dt);
}

void Engine::RunFrames(int n, double dt) {
    for (int i = 0; i < n && !shutDown_; ++i) RunFrame(dt);
}

void Engine::RunStarts() {
    // Components queued while starting (a Start that creates objects) start in this frame too.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].get();
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_ || !c->enableCalled_) continue;
        c->started_ = true;
        SafeCall(c, "Start", [c] { c->Start(); });
    }
    pendingStart_.clear();
}

void Engine::RunUpdates(bool late) {
    // Components added during the loop are appended and not started yet: they are skipped.
    const size_t n = updateList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updateList_[i];
        if (!c || !c->started_ || !c->enableCalled_) continue;
        try {
            if (late) c->LateUpdate();
            else c->Update();
        } catch (const std::exception& e) {
            Debug::LogException(std::string(late ? "LateUpdate: " : "Update: ") + e.what(), c);
        } catch (...) {
            Debug::LogException(late ? "LateUpdate: unknown exception" : "Update: unknown exception", c);
        }
    }
}

void Engine::OnComponentAttached(Component* c) {
    c->updateIndex_ = updateList_.size();
    updateList_.push_back(c);
}

void Engine::Unregister(Component* c) {
    if (c->updateIndex_ < updateList_.size() && updateList_[c->updateIndex_] == c) {
        updateList_[c->updateIndex_] = nullptr;
        updateListDirty_ = true;
    }
}

void Engine::AwakenAndEnable(Component* c) {
    if (!c || c->destroyed() || !c->gameObject_ || !c->gameObject_->activeInHierarchy()) return;
    if (batchDepth_ > 0) {
        batched_.emplace_back(c);
        return;
    }
    if (!c->awoken_) {
        c->awoken_ = true;
        SafeCall(c, "Awake", [c] { c->Awake(); });
        if (c->destroyed() || !c->gameObject_->activeInHierarchy()) return;
    }
    if (c->enabled_ && !c->enableCalled_) {
        c->enableCalled_ = true;
        SafeCall(c, "OnEnable", [c] { c->OnEnable(); });
        QueueStart(c);
    }
}

void Engine::Disable(Component* c) {
    if (!c || !c->enableCalled_) return;
    c->enableCalled_ = false;
    SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
}

void Engine::QueueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    pendingStart_.emplace_back(c);
}

void Engine::BeginLifecycleBatch() { ++batchDepth_; }

void Engine::EndLifecycleBatch() {
    if (batchDepth_ == 0) return;
    if (--batchDepth_ > 0) return;
    std::vector<Ref<Component>> batch;
    batch.swap(batched_);
    for (auto& r : batch)
        if (Component* c = r.get()) AwakenAndEnable(c);
}

std::vector<GameObject*> Engine::AllRootObjects() const { return scenes_->AllRoots(); }

void Engine::SetApplicationPaused(bool paused) {
    // Resume is delivered only after a pause.
    if (paused == paused_) return;
    paused_ = paused;
    for (Component* c : std::vector<Component*>(updateList_))
        if (c && c->enableCalled_) SafeCall(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
}

void Engine::SetApplicationFocus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    for (Component* c : std::vector<Component*>(updateList_))
        if (c && c->enableCalled_) SafeCall(c, "OnApplicationFocus", [c, focused] { c->OnApplicationFocus(focused); });
}

void Engine::Shutdown() {
    if (shutDown_) return;
    for (Component* c : std::vector<Component*>(updateList_))
        if (c && c->enableCalled_) SafeCall(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
    scenes_->UnloadAll();
    for (auto& a : std::vector<std::shared_ptr<DataAsset>>(assets_)) Object::DestroyImmediate(a.get());
    // Routines an OnDestroy started have no next frame to notice their owner is gone. All are
    // marked first, so ending one does not resume a waiter into a destroyed component.
    std::vector<std::shared_ptr<detail::RoutineState>> left;
    for (auto& [id, st] : routines_) left.push_back(st);
    for (auto& st : left) st->stopped = true;
    for (auto& st : left) Finish(st);
    FlushDestroys();
    shutDown_ = true;
}

void Engine::QueueDestroy(Object* obj) { destroyQueue_.emplace_back(obj, obj->lifetime()); }

void Engine::Graveyard(std::shared_ptr<Object> obj) {
    if (obj) graveyard_.push_back(std::move(obj));
}

void Engine::FlushDestroys() {
    // Destroys may queue more destroys (OnDestroy destroying others): loop until quiet.
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& [obj, life] : queue)
            if (!life.expired() && !obj->destroyed()) obj->DestroyNow();
    }
    std::erase_if(assets_, [](const std::shared_ptr<DataAsset>& a) { return a->destroyed(); });
    CompactUpdateList();
    // Memory goes last: callers higher up this frame may still hold plain pointers.
    while (!graveyard_.empty()) {
        auto g = std::move(graveyard_);
        graveyard_.clear();
        g.clear();
    }
}

void Engine::CompactUpdateList() {
    if (!updateListDirty_) return;
    std::erase(updateList_, nullptr);
    for (size_t i = 0; i < updateList_.size(); ++i) updateList_[i]->updateIndex_ = i;
    updateListDirty_ = false;
}

// ---- routines ----

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
    if (!routine.valid()) return {};
    Routine::Handle h = routine.release();
    if (!owner || owner->destroyed() || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the the game object '" +
                            (owner && owner->gameObject() ? owner->gameObject()->name() : std::string("null")) +
                            "' is inactive!",
                        owner);
        h.destroy();
        return {};
    }
    auto st = std::make_shared<detail::RoutineState>();
    st->id = nextRoutine_++;
    st->owner = owner;
    st->handle = h;
    h.promise().state = st;
    routines_.emplace(st->id, st);
    owner->routineCount_++;
    Resume(st);  // the first step runs inside the start call
    return RoutineHandle(st->id);
}

void Engine::Resume(const std::shared_ptr<detail::RoutineState>& st) {
    if (st->done || st->stopped) return;
    auto saved = current_;
    current_ = st;
    st->wait = {};
    st->running = true;
    st->handle.resume();
    st->running = false;
    current_ = saved;
    if (st->stopped || st->handle.done()) Finish(st);
}

void Engine::Finish(const std::shared_ptr<detail::RoutineState>& st) {
    if (st->done) return;
    st->done = true;
    if (st->handle) {
        st->handle.destroy();
        st->handle = {};
    }
    routines_.erase(st->id);
    if (Component* owner = st->owner.get()) owner->routineCount_--;
    // Routines that waited for this one carry on in the same frame.
    auto waiters = std::move(st->waiters);
    for (auto id : waiters)
        if (auto w = RoutineById(id)) Resume(w);
}

void Engine::RegisterWait(const std::shared_ptr<detail::RoutineState>& st, const detail::WaitState& w) {
    st->wait = w;
    st->wait.sinceFrame = time_.frameCount;
    if (w.kind == detail::WaitKind::ScaledSeconds) st->wait.seconds = 0;
    if (w.kind == detail::WaitKind::RealSeconds) st->wait.seconds = clock_.realtimeSinceStartup();
    if (w.kind == detail::WaitKind::EndOfFrame && phase_ == FramePhase::EndOfFrame) {
        // Asked during the end-of-frame pass: that pass has begun, so it is the next frame's.
        st->wait.sinceFrame = time_.frameCount;
        st->wait.target = 1;
    }
}

void Engine::StopRoutine(std::uint64_t id) {
    auto st = RoutineById(id);
    if (!st || st->done) return;
    st->stopped = true;
    if (!st->running) Finish(st);
}

void Engine::StopRoutinesOf(const Component* owner) {
    // Every deactivated or destroyed component comes here: skip the scan when it has none.
    if (!owner || owner->routineCount_ == 0) return;
    std::vector<std::shared_ptr<detail::RoutineState>> mine;
    for (auto& [id, st] : routines_)
        if (st->owner.get() == owner) mine.push_back(st);
    for (auto& st : mine) StopRoutine(st->id);
}

bool Engine::RoutineRunning(std::uint64_t id) const {
    auto it = routines_.find(id);
    return it != routines_.end() && !it->second->done && !it->second->stopped;
}

std::shared_ptr<detail::RoutineState> Engine::RoutineById(std::uint64_t id) const {
    auto it = routines_.find(id);
    return it == routines_.end() ? nullptr : it->second;
}

void Engine::ResumeRoutines(bool endOfFrame) {
    using detail::WaitKind;
    std::vector<std::shared_ptr<detail::RoutineState>> due;
    due.reserve(routines_.size());
    for (auto& [id, st] : routines_) {
        if (st->done || st->stopped || st->running) continue;
        auto& w = st->wait;
        if (!st->owner) {
            st->stopped = true;
            due.push_back(st);  // Resume skips it; Finish below cleans it up
            continue;
        }
        if (endOfFrame) {
            if (w.kind != WaitKind::EndOfFrame) continue;
            if (w.target > 0 && w.sinceFrame >= time_.frameCount) continue;
            due.push_back(st);
            continue;
        }
        if (w.sinceFrame >= time_.frameCount) continue;  // waits begun this frame count from the next
        switch (w.kind) {
            case WaitKind::NextFrame:
                due.push_back(st);
                break;
            case WaitKind::ScaledSeconds:
                w.seconds += time_.deltaTime;
                if (Reached(w.seconds, w.target)) due.push_back(st);
                break;
            case WaitKind::RealSeconds:
                if (Reached(clock_.realtimeSinceStartup() - w.seconds, w.target)) due.push_back(st);
                break;
            case WaitKind::Until:
            case WaitKind::While:
                due.push_back(st);
                break;
            default:
                break;
        }
    }
    for (auto& st : due) {
        if (st->stopped) {
            Finish(st);
            continue;
        }
        auto& w = st->wait;
        if (w.kind == WaitKind::Until || w.kind == WaitKind::While) {
            bool ok = false;
            bool threw = true;
            SafeCall(st->owner.get(), "WaitUntil", [&] {
                ok = w.condition();
                threw = false;
            });
            // A failing condition ends its routine, as a failing step does, instead of
            // failing again every frame.
            if (threw) {
                StopRoutine(st->id);
                continue;
            }
            if (w.kind == WaitKind::While) ok = !ok;
            if (!ok) continue;
        }
        Resume(st);
    }
}

// ---- time facade ----

namespace {
const TimeState& T() {
    static const TimeState none;
    Engine* e = Engine::Current();
    return e ? e->time() : none;
}
}  // namespace

float Time::deltaTime() { return static_cast<float>(T().deltaTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(T().unscaledDeltaTime); }
float Time::time() { return static_cast<float>(T().time); }
double Time::timeAsDouble() { return T().time; }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
double Time::realtimeSinceStartupAsDouble() {
    Engine* e = Engine::Current();
    return e ? e->clock().realtimeSinceStartup() : 0.0;
}
float Time::timeScale() { return static_cast<float>(T().timeScale); }
void Time::setTimeScale(float s) {
    if (Engine* e = Engine::Current()) e->mutableTime().timeScale = s < 0 ? 0 : s;
}
int Time::frameCount() { return T().frameCount; }

}  // namespace engine
