/*
 * Connects game code with the platform classes: it keeps the class registry, logs calls, queues
 * messages for game objects and runs background work on threads. All of it lives in one
 * process-wide state behind one mutex. Platform code may send messages from a worker; a frame hook
 * on the engine delivers them in a later frame. The mutex is not recursive, so it is released
 * before calling receivers, platform code or other functions that lock it.
 */
#include "engine/native/NativeBridge.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/diag/RecentRecord.h"
#include "engine/native/JavaException.h"
#include "engine/native/NativeMessageReceiver.h"
#include "engine/native/NativeObject.h"

namespace engine {
namespace {

// The containers, counter and engine hook are read and changed under the mutex. Entries in pending
// are positions in messages, so messages may only grow or be cleared together with pending.
struct BridgeState {
    std::mutex mutex;
    std::condition_variable idle;
    std::map<std::string, std::shared_ptr<NativeClass>> classes;
    RecentRecord<NativeCall> calls{NativeBridge::kKeptCalls};
    std::vector<NativeMessage> messages;
    std::vector<std::size_t> pending;  // indexes into messages, in sending order
    std::vector<std::thread> workers;
    int inFlight = 0;
    Engine* engine = nullptr;
    int hook = 0;
    // A process may end with work still running (a run that never reset the bridge): a thread
    // destroyed unjoined would abort the exit.
    ~BridgeState();
};

BridgeState& State() {
    static BridgeState state;
    return state;
}

// Answers 0 while no engine is running, so calls made before then are logged as frame 0.
int CurrentFrame() {
    Engine* e = Engine::Current();
    return e ? e->time().frameCount : 0;
}

// Background work may start more background work (an answer that schedules the next one):
// joins until none is left.
void JoinWorkers() {
    for (;;) {
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(State().mutex);
            // Workers lock the same mutex to finish, so joining while holding it would deadlock. A
            // worker that starts another adds it to the list before ending, so the next pass finds
            // it.
            workers.swap(State().workers);
        }
        if (workers.empty()) return;
        for (auto& w : workers)
            if (w.joinable()) w.join();
    }
}

// Works on its own members instead of going through State(), as the static object is already being
// destroyed.
BridgeState::~BridgeState() {
    for (;;) {
        std::vector<std::thread> left;
        {
            std::lock_guard lock(mutex);
            left.swap(workers);
        }
        if (left.empty()) return;
        for (auto& w : left)
            if (w.joinable()) w.join();
    }
}

}  // namespace

void NativeBridge::RegisterClass(std::shared_ptr<NativeClass> nativeClass) {
    if (!nativeClass) return;
    std::lock_guard lock(State().mutex);
    // A class registered under a name already taken replaces the earlier one; handles that hold
    // the old class keep using it.
    State().classes[nativeClass->Name()] = std::move(nativeClass);
}

std::shared_ptr<NativeClass> NativeBridge::FindClass(const std::string& name) {
    std::lock_guard lock(State().mutex);
    const auto it = State().classes.find(name);
    return it == State().classes.end() ? nullptr : it->second;
}

// Joins first, so no worker can add calls or messages after the clearing. Detach takes the mutex
// itself and must therefore run before the lock here. Must not be called from a worker, which
// can't join itself.
void NativeBridge::Reset() {
    JoinWorkers();
    Detach();
    std::lock_guard lock(State().mutex);
    State().classes.clear();
    State().calls.Clear();
    State().messages.clear();
    State().pending.clear();
    State().inFlight = 0;
}

void NativeBridge::RecordCall(NativeCall call) {
    call.frame = CurrentFrame();
    std::lock_guard lock(State().mutex);
    State().calls.Add(std::move(call));
}

// The arguments are described before the call and the record is added after it, so calls made
// inside it appear earlier in the log. A JavaException is logged with its text and passed on;
// other exceptions pass through unlogged.
JavaValue NativeBridge::RecordedCall(const std::string& className, const std::string& method, bool isStatic,
                                     const JavaArgs& args, const std::function<JavaValue()>& call) {
    NativeCall record{0, className, method, isStatic, {}, "ok"};
    for (const auto& a : args) record.args.push_back(DescribeJavaValue(a));
    try {
        JavaValue answer = call();
        RecordCall(std::move(record));
        return answer;
    } catch (const JavaException& e) {
        record.outcome = e.what();
        RecordCall(std::move(record));
        throw;
    }
}

std::vector<NativeCall> NativeBridge::Calls() {
    std::lock_guard lock(State().mutex);
    return State().calls.Entries();
}

std::uint64_t NativeBridge::CallCount() {
    std::lock_guard lock(State().mutex);
    return State().calls.total();
}

void NativeBridge::SendMessage(const std::string& objectName, const std::string& methodName,
                               const std::string& argument) {
    std::lock_guard lock(State().mutex);
    State().messages.push_back(NativeMessage{CurrentFrame(), objectName, methodName, argument, "pending"});
    State().pending.push_back(State().messages.size() - 1);
}

std::vector<NativeMessage> NativeBridge::Messages() {
    std::lock_guard lock(State().mutex);
    return State().messages;
}

// Detaching first keeps a single hook, so messages are not delivered twice per frame. The engine
// pointer is kept, so Detach must run before that engine is destroyed.
void NativeBridge::Attach(Engine& engine) {
    Detach();
    const int hook = engine.AddFrameHook(FramePhase::Update, [] { DeliverMessages(); });
    std::lock_guard lock(State().mutex);
    State().engine = &engine;
    State().hook = hook;
}

void NativeBridge::Detach() {
    Engine* engine = nullptr;
    int hook = 0;
    {
        std::lock_guard lock(State().mutex);
        // Taking the values out under the lock makes a second Detach do nothing.
        engine = std::exchange(State().engine, nullptr);
        hook = std::exchange(State().hook, 0);
    }
    if (engine && hook) engine->RemoveFrameHook(hook);
}

void NativeBridge::DeliverMessages() {
    const int frame = CurrentFrame();
    std::vector<std::size_t> due;
    std::vector<NativeMessage> copies;
    {
        std::lock_guard lock(State().mutex);
        // Messages sent in this frame wait for the next one.
        auto& pending = State().pending;
        // A message sent in frame 10 is delivered from frame 11 on. Erasing in place keeps the
        // sending order of those that stay.
        for (auto it = pending.begin(); it != pending.end();) {
            if (State().messages[*it].frame < frame) {
                due.push_back(*it);
                // Copied because receivers run without the lock, and a message sent meanwhile may
                // reallocate the vector.
                copies.push_back(State().messages[*it]);
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (std::size_t i = 0; i < due.size(); ++i) {
        const NativeMessage& m = copies[i];
        std::string outcome = "delivered";
        GameObject* target = GameObject::Find(m.objectName);
        if (!target) {
            outcome = "dropped: no object";
            Debug::LogWarning("Native message " + m.methodName + " to unknown object '" + m.objectName +
                              "' dropped");
        } else {
            bool handled = false;
            // Iterates over a copy, as a receiver may change the object's components; the shared
            // pointers keep them alive. The call stands before "|| handled" so that later
            // receivers also get a message already handled.
            for (const auto& c : std::vector<std::shared_ptr<Component>>(target->components()))
                if (auto* receiver = dynamic_cast<NativeMessageReceiver*>(c.get()))
                    handled = receiver->ReceiveNativeMessage(m.methodName, m.argument) || handled;
            if (!handled) {
                outcome = "dropped: no method";
                Debug::LogWarning("Native message " + m.methodName + " has no receiver on '" + m.objectName +
                                  "'; dropped");
            }
        }
        std::lock_guard lock(State().mutex);
        // A receiver may have cleared the messages during delivery, so the position is checked
        // again.
        if (due[i] < State().messages.size()) State().messages[due[i]].outcome = outcome;
    }
}

void NativeBridge::RunInBackground(std::function<void()> work, std::chrono::milliseconds latency) {
    std::lock_guard lock(State().mutex);
    // Counted before the thread starts. Work that starts more work raises the count before its own
    // decrement, so it goes 1, 2, 1 and doesn't touch 0 in between.
    ++State().inFlight;
    State().workers.emplace_back([work = std::move(work), latency] {
        if (latency.count() > 0) std::this_thread::sleep_for(latency);
        // An exception leaving a thread function ends the process, so a standard one is logged
        // here, and the count below still drops.
        try {
            if (work) work();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("Native background work failed: ") + e.what());
        }
        std::lock_guard done(State().mutex);
        --State().inFlight;
        State().idle.notify_all();
    });
}

int NativeBridge::WorkInFlight() {
    std::lock_guard lock(State().mutex);
    return State().inFlight;
}

// Answers true as soon as nothing is in flight and false when the bound runs out first. The wait
// releases the mutex, which lets workers finish. Threads are not joined here; that is left to
// Reset or process exit.
bool NativeBridge::WaitForWorkInFlight(std::chrono::milliseconds bound) {
    std::unique_lock lock(State().mutex);
    return State().idle.wait_for(lock, bound, [] { return State().inFlight == 0; });
}

}  // namespace engine
