#pragma once
#include <chrono>
#include <nlohmann/json_fwd.hpp>
#include <ostream>
#include <string>

#include "app/GameHost.h"
#include "app/HostScript.h"

namespace tolvanne::host {

// Runs the game without a window on the hand-driven clock at 60 frames per second of game time.
// Dumps go to `out`, one JSON line each; the game's own logging goes to stderr and the log file.
class HeadlessHost {
public:
    static constexpr double kFrame = 1.0 / 60.0;
    // The longest a frame waits for the platform's background work.
    static constexpr std::chrono::milliseconds kNativeWorkBound{2000};

    HeadlessHost(GameHost& game, std::ostream& out) : game_(game), out_(out) {}

    // Executes the commands until "quit" or the end; false when a command could not run.
    bool Run(const ParsedScript& script);
    // The device settings a script starts with hold from the start, before the game boots (they
    // run again in place, which changes nothing).
    static void ApplyLeadingDeviceCommands(const ParsedScript& script);
    void RunSeconds(double seconds);
    bool Screenshot(const std::string& file);

    int frames() const { return frames_; }

private:
    void Frame();
    void WriteLine(const nlohmann::json& j);
    bool Execute(const ScriptCommand& c);
    static void ApplyDevice(const ScriptCommand& c);
    GameHost& game_;
    std::ostream& out_;
    int frames_ = 0;
};

// The whole headless run: boot, script or seconds, screenshot; the process exit code.
int RunHeadless(const HostOptions& options);

}  // namespace tolvanne::host
