#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "app/host/GameHost.h"
#include "app/script/HostScript.h"

namespace tolvanne::host {

class ScriptRegistry;

// assets, serve and "dump assets", run by the host's AssetsCommands.
void RegisterAssetsCommands(ScriptRegistry& registry);

// The assets script commands and "dump assets": requests made through the core's assets service,
// their outcomes, the disk cache and the --serve file server's switches and request counts.
class AssetsCommands {
public:
    explicit AssetsCommands(GameHost& game) : game_(game) {}
    ~AssetsCommands();
    AssetsCommands(const AssetsCommands&) = delete;
    AssetsCommands& operator=(const AssetsCommands&) = delete;

    // What went wrong, or empty.
    std::string Run(const ScriptCommand& c);
    std::string Serve(const ScriptCommand& c);
    nlohmann::json Dump() const;
    // A request made here has not finished: the headless frames then keep pace with real time.
    bool Busy() const;

    struct Record;

private:
    std::string Url(const std::string& url) const;

    GameHost& game_;
    std::vector<std::shared_ptr<Record>> records_;
};

}  // namespace tolvanne::host
