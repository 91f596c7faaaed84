/*
 * Keeps in-app events in one mutex-guarded list that grows until Reset, and logs each as it
 * arrives.
 */
#include "engine/attribution/AttributionClient.h"

#include <mutex>

#include "engine/core/Time.h"
#include "engine/diag/Debug.h"

namespace engine {

namespace {

struct State {
    std::mutex mutex;
    std::vector<AttributionClient::InAppEvent> events;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

void AttributionClient::SendEvent(const std::string& eventName, const Values& eventValues) {
    InAppEvent event{eventName, eventValues, Time::frameCount()};
    std::string line = "[Attribution] In-app event " + eventName;
    // The map yields its keys sorted, so values b=2 and a=1 are logged as " a=1 b=2".
    for (const auto& [key, value] : eventValues) line += " " + key + "=" + value;
    {
        // Covers the push only, so logging runs without the lock.
        const std::lock_guard lock(S().mutex);
        S().events.push_back(std::move(event));
    }
    Debug::Log(line);
}

// Returns a copy, so later events or a Reset do not change what the caller holds.
std::vector<AttributionClient::InAppEvent> AttributionClient::Events() {
    const std::lock_guard lock(S().mutex);
    return S().events;
}

void AttributionClient::Reset() {
    const std::lock_guard lock(S().mutex);
    S().events.clear();
}

}  // namespace engine
