#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "engine/backend/BackendClient.h"
#include "engine/backend/BackendServer.h"
#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"

namespace backendtest {

// A real backend on a free loopback port with a client made current for the game's components.
// Every frame first waits (bounded) for the answers on the wire, as the headless host does, so a
// call sent in one frame is answered in the next.
class LocalBackend {
public:
    explicit LocalBackend(engine::Engine& e, std::string dbPath = ":memory:") : engine_(e) {
        engine::backend::BackendServer::Options options;
        options.dbPath = std::move(dbPath);
        options.nowMillis = [&e] { return e.clock().utcNowMillis(); };
        server = std::make_unique<engine::backend::BackendServer>(std::move(options));
        std::string error;
        started = server->Start(&error);
        startError = error;
        // Registered before the client's own hook, so it runs first in each frame.
        waitHook_ = e.AddFrameHook(engine::FramePhase::Input, [this] {
            if (http) http->WaitForAnswers(std::chrono::milliseconds(3000));
        });
        http = std::make_unique<engine::HttpClient>(e);
        engine::backend::BackendClient::Settings settings;
        settings.url = server->url();
        settings.timeout = std::chrono::milliseconds(3000);
        client = std::make_unique<engine::backend::BackendClient>(*http, settings);
        engine::backend::BackendClient::SetCurrent(client.get());
    }
    ~LocalBackend() {
        engine::backend::BackendClient::SetCurrent(nullptr);
        client.reset();
        http.reset();
        engine_.RemoveFrameHook(waitHook_);
        server.reset();
    }

    engine::Engine& engine_;
    bool started = false;
    std::string startError;
    std::unique_ptr<engine::backend::BackendServer> server;
    std::unique_ptr<engine::HttpClient> http;
    std::unique_ptr<engine::backend::BackendClient> client;

private:
    int waitHook_ = 0;
};

}  // namespace backendtest
