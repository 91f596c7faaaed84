#pragma once
#include <memory>
#include <string>

#include "app/host/HostOptions.h"
#include "engine/backend/BackendClient.h"
#include "engine/backend/BackendServer.h"
#include "engine/core/Engine.h"
#include "engine/net/FileServer.h"
#include "engine/net/HttpClient.h"

namespace tolvanne::host {

// What both hosts share: folders, the log file, the engine and the first scene.
class GameHost {
public:
    GameHost(const HostOptions& options, engine::Clock::Mode clockMode);
    ~GameHost();

    // Prepares folders and the log, registers the scenes and loads the first one.
    bool Boot(std::string* error);
    engine::Engine& engine() { return *engine_; }
    engine::HttpClient& http() { return *http_; }
    // The in-process backend; none when the game talks to --backend.
    engine::backend::BackendServer* backendServer() { return backendServer_.get(); }
    engine::backend::BackendClient& backendClient() { return *backendClient_; }
    // The --serve file server; none without the option.
    engine::FileServer* fileServer() { return fileServer_.get(); }
    // Exceptions that reached the engine: the run counts as failed.
    int failures() const { return *failures_; }

private:
    void ConfigureAdsAndStore();
    bool StartBackend(std::string* error);
    bool StartFileServer(std::string* error);

    HostOptions options_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::backend::BackendServer> backendServer_;
    std::unique_ptr<engine::HttpClient> http_;
    std::unique_ptr<engine::FileServer> fileServer_;
    std::unique_ptr<engine::backend::BackendClient> backendClient_;
    std::shared_ptr<int> failures_ = std::make_shared<int>(0);
    int logListener_ = 0;
};

}  // namespace tolvanne::host
