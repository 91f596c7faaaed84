#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/native/JavaValue.h"

namespace engine {

class Engine;
class NativeClass;

// One call across the bridge, as recorded.
struct NativeCall {
    int frame = 0;
    std::string className;
    std::string method;
    bool isStatic = true;
    std::vector<std::string> args;
    std::string outcome;  // "ok", or the error raised to the caller
};

// A message the platform sent to an engine object by name.
struct NativeMessage {
    int frame = 0;  // the frame it was sent in
    std::string objectName;
    std::string methodName;
    std::string argument;
    std::string outcome;  // "pending", "delivered" or why it was dropped
};

// The engine's bridge to the platform's classes: the classes by name, the record of the calls,
// messages from the platform to engine objects (delivered on the main thread at the next frame)
// and the platform's background work in flight. Safe from any thread.
class NativeBridge {
public:
    static void RegisterClass(std::shared_ptr<NativeClass> nativeClass);
    static std::shared_ptr<NativeClass> FindClass(const std::string& name);
    // Forgets classes, calls and messages, after joining the background work (tests, host teardown).
    static void Reset();

    // The record keeps the latest kKeptCalls calls and counts them all: a long session makes calls
    // (an analytics event each) for as long as it runs.
    static constexpr std::size_t kKeptCalls = 1024;
    static void RecordCall(NativeCall call);
    // Runs a call across the bridge and records it with its outcome; errors go on to the caller.
    static JavaValue RecordedCall(const std::string& className, const std::string& method, bool isStatic,
                                  const JavaArgs& args, const std::function<JavaValue()>& call);
    static std::vector<NativeCall> Calls();  // oldest first
    static std::uint64_t CallCount();

    // Queued for the next frame of the attached engine: the named object's message receivers get
    // it; an unknown object or method is logged and dropped.
    static void SendMessage(const std::string& objectName, const std::string& methodName,
                            const std::string& argument);
    static std::vector<NativeMessage> Messages();
    // Delivers the queued messages each frame; one engine at a time.
    static void Attach(Engine& engine);
    static void Detach();
    static void DeliverMessages();

    // Runs the work on a worker thread after the latency; it counts as in flight until it ends.
    static void RunInBackground(std::function<void()> work, std::chrono::milliseconds latency = {});
    static int WorkInFlight();
    // Waits until no work is in flight or the bound has passed; false when the bound passed.
    static bool WaitForWorkInFlight(std::chrono::milliseconds bound);
};

}  // namespace engine
