#pragma once
#include "engine/native/NativeObject.h"

namespace engine {

// "com.palvorn.gaid.GoogleAdvertisingId": "fetchAdvertisingIdInfo" with a listener answers once,
// on a worker thread after a short latency, by the listener's "AdvertisingIdInfoReceived"
// (limit-ad-tracking, identifier, error text). While the device holds answers, fetches wait.
class AdvertisingIdClass : public NativeClass {
public:
    static constexpr const char* ClassName = "com.palvorn.gaid.GoogleAdvertisingId";
    AdvertisingIdClass() : NativeClass(ClassName) {}
    JavaValue CallStatic(const std::string& methodName, const JavaArgs& args) override;

    // Answers every held fetch (the device calls it when it lets answers go).
    static void ReleaseHeld();
    // Drops every held fetch unanswered: the device goes away with the run, and an answer started
    // now would outlive the bridge that joins its workers.
    static void CancelHeld();
    static int HeldCount();
};

}  // namespace engine
