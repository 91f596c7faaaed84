/*
 * Stands in for the server time source so that a test sets every value by hand. The current time
 * follows the engine clock plus offset and therefore needs a running Engine, while the server
 * timestamp is an independent field.
 */
#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "framework/time/IUnifiedTimeProvider.h"

namespace frameworktest {

// Device clock plus a server offset, as the backend login provides it.
class FakeTimeProvider : public engine::Component, public tolvanne::IUnifiedTimeProvider {
public:
    std::int64_t offset = 0;
    std::int64_t serverTimestamp = 0;
    int updateRequests = 0;
    engine::Event<std::int64_t> onServerTimeAcquired;

    engine::ListenerToken AddOnServerTimeAcquired(std::function<void(std::int64_t)> listener) override {
        return onServerTimeAcquired.Add(std::move(listener));
    }
    void RemoveOnServerTimeAcquired(engine::ListenerToken listener) override {
        onServerTimeAcquired.Remove(listener);
    }
    std::int64_t GetCurrentTimestamp() override {
        return engine::Engine::Current()->clock().utcNowSeconds() + offset;
    }
    std::int64_t GetServerTimestamp() override { return serverTimestamp; }
    // Only counts the request. It neither changes serverTimestamp nor raises onServerTimeAcquired;
    // a test that needs the answer raises the event itself.
    void UpdateServerTime() override { ++updateRequests; }
};

}  // namespace frameworktest
