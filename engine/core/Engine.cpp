/*
 * Drives the frame loop and the life of components, assets and queued destroys. RunFrame moves the
 * times on, then takes each phase in a fixed order: input, scene loading, starts, updates,
 * routines, late updates, layout, drawing, end-of-frame routines and destruction. Components enter
 * through AwakenAndEnable, wait in pendingStart_ for their Start, and are updated from updateList_
 * while enabled. Destruction has two steps: FlushDestroys first runs the callbacks, then releases
 * the memory.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <exception>

#include "engine/core/SceneManager.h"
#include "engine/diag/Debug.h"
#include "engine/text/DateTime.h"

namespace engine {
namespace {
Engine* g_current = nullptr;

}  // namespace

Engine::Engine(Clock::Mode clockMode) : clock_(clockMode), routines_(time_, clock_, phase_) {
    // Engines stack: the newest is current, and its destructor hands the place back to the one
    // before.
    previous_ = g_current;
    g_current = this;
    // Made after g_current is set, so code run by this constructor can already use Current().
    scenes_ = std::make_unique<SceneManager>();
    // Local dates follow the device zone of whichever engine is current.
    DateTime::SetLocalOffsetProvider([](std::int64_t utc) {
        Engine* e = Engine::Current();
        return e ? e->clock().utcOffsetSeconds(utc) : 0;
    });
}

Engine::~Engine() {
    Shutdown();
    // The engine gives up its place as current only after these releases, so destructors they run
    // can still reach it.
    routines_.Clear();
    assets_.clear();
    graveyard_.clear();
    scenes_.reset();
    if (g_current == this) g_current = previous_;
}

Engine* Engine::Current() {
    return g_current;
}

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
        // A hook removed during a walk still runs if its turn in that walk has yet to come; the
        // next RunHooks sees the change.
        hookSnapshot_ = hooks_;
        hooksChanged_ = false;
    }
    for (const Hook& h : hookSnapshot_)
        if (h.phase == p) h.fn();
}

void Engine::RunFrame(double dt) {
    if (shutDown_) return;
    if (dt < 0) dt = 0;
    // Has an effect on a manual clock only; a real clock moves by itself.
    clock_.advance(dt);
    time_.frameCount++;
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    // The cap applies before the scale: with a maximum of 0.1 and a scale of 2, a dt of 0.5 gives
    // a deltaTime of 0.2, while unscaledDeltaTime stays 0.5.
    time_.deltaTime = std::min(dt, time_.maximumDeltaTime) * time_.timeScale;
    time_.time += time_.deltaTime;

    RunHooks(FramePhase::Input);
    phase_ = FramePhase::SceneLoad;
    scenes_->Advance();
    RunHooks(FramePhase::SceneLoad);
    phase_ = FramePhase::Start;
    // Starts run before the updates, so a component's first Update finds its Start done.
    RunStarts();
    phase_ = FramePhase::Update;
    RunUpdates(false);
    RunHooks(FramePhase::Update);
    phase_ = FramePhase::Routines;
    routines_.ResumeDue(false);
    RunHooks(FramePhase::PostUpdate);
    phase_ = FramePhase::LateUpdate;
    RunUpdates(true);
    RunHooks(FramePhase::LateUpdate);
    RunHooks(FramePhase::Layout);
    RunHooks(FramePhase::Draw);
    phase_ = FramePhase::EndOfFrame;
    routines_.ResumeDue(true);
    RunHooks(FramePhase::EndOfFrame);
    phase_ = FramePhase::Destroy;
    FlushDestroys();
    RunHooks(FramePhase::Destroy);
    phase_ = FramePhase::Input;
}

void Engine::RunFor(double seconds, double dt) {
    // Rounds to the nearest whole frame: 1 second at a dt of 0.3 is 3.33 frames, plus 0.5 is 3.83,
    // cut to 3.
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
        // Cleared even when Start is skipped below: a component disabled before its turn can then
        // be queued again by its next enable.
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
    // Walks by index, as a callback that adds components may reallocate the list. Destroyed
    // components leave a null in their slot, so the positions of the others hold during the loop.
    for (size_t i = 0; i < n; ++i) {
        Component* c = updateList_[i];
        if (!c || !c->started_ || !c->enableCalled_) continue;
        try {
            if (late)
                c->LateUpdate();
            else
                c->Update();
        } catch (const std::exception& e) {
            Debug::LogException(std::string(late ? "LateUpdate: " : "Update: ") + e.what(), c);
        } catch (...) {
            Debug::LogException(late ? "LateUpdate: unknown exception" : "Update: unknown exception", c);
        }
    }
}

void Engine::OnComponentAttached(Component* c) {
    // Remembers the slot so that Unregister can clear it without a search.
    c->updateIndex_ = updateList_.size();
    updateList_.push_back(c);
}

void Engine::Unregister(Component* c) {
    // The pointer check makes a second call harmless, when the slot is already null or belongs to
    // another component.
    if (c->updateIndex_ < updateList_.size() && updateList_[c->updateIndex_] == c) {
        updateList_[c->updateIndex_] = nullptr;
        updateListDirty_ = true;
    }
}

void Engine::AwakenAndEnable(Component* c) {
    if (!c || c->destroyed() || !c->gameObject_ || !c->gameObject_->activeInHierarchy()) return;
    // Nothing is marked yet, so EndLifecycleBatch can pass the component through here again and
    // have every condition checked afresh.
    if (batchDepth_ > 0) {
        batched_.emplace_back(c);
        return;
    }
    if (!c->awoken_) {
        // Set before the callback, so an Awake that leads back here does not run twice.
        c->awoken_ = true;
        SafeCall(c, "Awake", [c] { c->Awake(); });
        // Awake may have destroyed the component or deactivated its object; OnEnable must not
        // follow then.
        if (c->destroyed() || !c->gameObject_->activeInHierarchy()) return;
    }
    if (c->enabled_ && !c->enableCalled_) {
        // Set before OnEnable, so a component that disables itself there still gets its OnDisable.
        // It is queued for Start all the same, and RunStarts skips it while it is disabled.
        c->enableCalled_ = true;
        SafeCall(c, "OnEnable", [c] { c->OnEnable(); });
        QueueStart(c);
    }
}

void Engine::Disable(Component* c) {
    // OnDisable only ever answers an earlier OnEnable.
    if (!c || !c->enableCalled_) return;
    c->enableCalled_ = false;
    SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
}

void Engine::QueueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    pendingStart_.emplace_back(c);
}

void Engine::BeginLifecycleBatch() {
    ++batchDepth_;
}

void Engine::EndLifecycleBatch() {
    if (batchDepth_ == 0) return;
    // Batches nest: with two open, the first close brings the depth from 2 to 1 and releases
    // nothing.
    if (--batchDepth_ > 0) return;
    std::vector<Ref<Component>> batch;
    // The list is emptied first, so a batch opened by one of these callbacks gathers into a fresh
    // one.
    batch.swap(batched_);
    for (auto& r : batch)
        if (Component* c = r.get()) AwakenAndEnable(c);
}

std::vector<GameObject*> Engine::AllRootObjects() const {
    return scenes_->AllRoots();
}

void Engine::SetApplicationPaused(bool paused) {
    // Resume is delivered only after a pause.
    if (paused == paused_) return;
    paused_ = paused;
    // Walks a copy, since a callback may create components and so grow the list.
    for (Component* c : std::vector<Component*>(updateList_))
        if (c && c->enableCalled_)
            SafeCall(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
}

void Engine::SetApplicationFocus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    for (Component* c : std::vector<Component*>(updateList_))
        if (c && c->enableCalled_)
            SafeCall(c, "OnApplicationFocus", [c, focused] { c->OnApplicationFocus(focused); });
}

void Engine::Shutdown() {
    if (shutDown_) return;
    // Quit callbacks come first, while scenes, assets and routines are all still there.
    for (Component* c : std::vector<Component*>(updateList_))
        if (c && c->enableCalled_) SafeCall(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
    // Services built on the scenes' objects go down while those objects still exist.
    scenes_->RunShutdownHooks();
    scenes_->UnloadAll();
    for (auto& a : std::vector<std::shared_ptr<DataAsset>>(assets_)) Object::DestroyImmediate(a.get());
    // Routines an OnDestroy started have no next frame to notice their owner is gone.
    routines_.EndAll();
    FlushDestroys();
    // From here on RunFrame does nothing, and the destructor's own call to Shutdown returns at
    // once.
    shutDown_ = true;
}

void Engine::QueueDestroy(Object* obj) {
    // The lifetime token lets FlushDestroys tell, without touching the object, whether its memory
    // is already gone.
    destroyQueue_.emplace_back(obj, obj->lifetime());
}

void Engine::Graveyard(std::shared_ptr<Object> obj) {
    if (obj) graveyard_.push_back(std::move(obj));
}

void Engine::FlushDestroys() {
    // Destroys may queue more destroys (OnDestroy destroying others): loop until quiet.
    while (!destroyQueue_.empty()) {
        // Taken out before the walk: DestroyNow may queue more, which would invalidate the loop's
        // iterators. The expiry test must come before destroyed(), which reads the object; that
        // second test skips one queued twice.
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& [obj, life] : queue)
            if (!life.expired() && !obj->destroyed()) obj->DestroyNow();
    }
    std::erase_if(assets_, [](const std::shared_ptr<DataAsset>& a) { return a->destroyed(); });
    CompactUpdateList();
    // Memory goes last: callers higher up this frame may still hold plain pointers.
    while (!graveyard_.empty()) {
        // Destructors run by this release may bury further objects; those land in the emptied
        // member and go in the next round.
        auto g = std::move(graveyard_);
        graveyard_.clear();
        g.clear();
    }
}

void Engine::CompactUpdateList() {
    if (!updateListDirty_) return;
    std::erase(updateList_, nullptr);
    // Slots have moved, so each index is set again: in A, null, B the last one goes from 2 to 1.
    // With a stale index, Unregister would miss its component and leave a dangling pointer.
    for (size_t i = 0; i < updateList_.size(); ++i) updateList_[i]->updateIndex_ = i;
    updateListDirty_ = false;
}

}  // namespace engine
