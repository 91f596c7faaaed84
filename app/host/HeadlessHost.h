#pragma once
#include <chrono>
#include <nlohmann/json_fwd.hpp>
#include <ostream>
#include <string>

#include "app/host/GameHost.h"
#include "app/script/AssetsCommands.h"
#include "app/script/HostScript.h"
#include "app/script/ScriptHost.h"

namespace tolvanne::host {

// Runs the game without a window on the hand-driven clock at 60 frames per second of game time.
// Dumps go to `out`, one JSON line each; the game's own logging goes to stderr and the log file.
class HeadlessHost : public ScriptHost {
public:
    static constexpr double kFrame = 1.0 / 60.0;
    // The longest a frame waits for the platform's background work.
    static constexpr std::chrono::milliseconds kNativeWorkBound{2000};

    HeadlessHost(GameHost& game, std::ostream& out) : game_(game), out_(out), assets_(game) {}

    // Executes the commands until "quit" or the end; false when a command could not run.
    bool Run(const ParsedScript& script);
    // The device and platform settings a script starts with hold from the start, before the game
    // boots; the number of leading commands applied, which Run then skips.
    static std::size_t ApplyLeadingDeviceCommands(const ParsedScript& script);
    void SkipLeading(std::size_t count) { skipLeading_ = count; }
    void RunSeconds(double seconds) override;
    bool Screenshot(const std::string& file) override;

    int frames() const { return frames_; }

    GameHost& game() override { return game_; }
    AssetsCommands& assets() override { return assets_; }
    void Frame() override;
    void WriteLine(const nlohmann::json& j) override;
    void Stop() override { stopped_ = true; }

private:
    GameHost& game_;
    std::ostream& out_;
    AssetsCommands assets_;
    std::chrono::steady_clock::time_point lastFrame_{};
    int frames_ = 0;
    std::size_t skipLeading_ = 0;
    bool stopped_ = false;
};

// The whole headless run: boot, script or seconds, screenshot; the process exit code.
int RunHeadless(const HostOptions& options);

}  // namespace tolvanne::host
