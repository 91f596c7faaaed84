/*
 * Answers advertising-id fetches on a bridge worker, or parks them while the device holds its
 * answers. CallStatic wraps the listener in a closure and either queues it or starts it;
 * ReleaseHeld starts the queued closures and CancelHeld drops them. One mutex guards the queue.
 */
#include "engine/native/AdvertisingIdClass.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/diag/Debug.h"
#include "engine/native/JavaProxy.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/NativeDevice.h"

namespace engine {
namespace {

std::mutex& HeldMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& Held() {
    static std::vector<std::function<void()>> held;
    return held;
}

}  // namespace

JavaValue AdvertisingIdClass::CallStatic(const std::string& methodName, const JavaArgs& args) {
    if (methodName != "fetchAdvertisingIdInfo" || args.size() != 1)
        return NativeClass::CallStatic(methodName, args);
    const auto* listener = std::get_if<std::shared_ptr<JavaProxy>>(&args[0]);
    if (!listener || !*listener)
        throw JavaException("java.lang.IllegalArgumentException: fetchAdvertisingIdInfo needs a listener");
    // Captures the listener to keep it alive, but reads the device values only when it runs, so a
    // held fetch reports the state at release.
    auto answer = [proxy = *listener] {
        proxy->Invoke(
            "AdvertisingIdInfoReceived",
            {NativeDevice::AdTrackingLimited(), NativeDevice::AdvertisingId(), NativeDevice::AdIdError()});
    };
    {
        // The hold check and the push share one lock, so ReleaseHeld can't empty the queue between
        // them and leave this fetch behind.
        std::lock_guard lock(HeldMutex());
        if (NativeDevice::AdIdHeld()) {
            Held().push_back(std::move(answer));
            return std::monostate{};
        }
    }
    NativeBridge::RunInBackground(std::move(answer), NativeDevice::AnswerLatency());
    return std::monostate{};
}

void AdvertisingIdClass::ReleaseHeld() {
    std::vector<std::function<void()>> held;
    {
        // Swapping the queue out lets the work start without this lock held.
        std::lock_guard lock(HeldMutex());
        held.swap(Held());
    }
    for (auto& answer : held) NativeBridge::RunInBackground(std::move(answer), NativeDevice::AnswerLatency());
}

void AdvertisingIdClass::CancelHeld() {
    std::vector<std::function<void()>> held;
    {
        std::lock_guard lock(HeldMutex());
        held.swap(Held());
    }
    if (!held.empty())
        Debug::Log("[Device] " + std::to_string(held.size()) + " held advertising-id request(s) cancelled");
}

int AdvertisingIdClass::HeldCount() {
    std::lock_guard lock(HeldMutex());
    return static_cast<int>(Held().size());
}

}  // namespace engine
