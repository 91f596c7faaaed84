#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "app/script/HostScript.h"

namespace tolvanne::host {

class AssetsCommands;
class GameHost;

// What a script command's action may use of the host running it.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;

    virtual GameHost& game() = 0;
    virtual AssetsCommands& assets() = 0;
    virtual void Frame() = 0;
    virtual void RunSeconds(double seconds) = 0;
    // One dump line of stdout.
    virtual void WriteLine(const nlohmann::json& j) = 0;
    virtual bool Screenshot(const std::string& file) = 0;
    // The script ends here, without an error.
    virtual void Stop() = 0;

    // "tolvanne: line N: PROBLEM" on stderr.
    static void Report(const ScriptCommand& c, const std::string& problem);
    // No problem: one frame and true. A problem stops the script: reported, no frame, false.
    bool FrameUnless(const ScriptCommand& c, const std::string& problem);
    // A problem (if any) is only reported; one frame either way.
    void ReportAndFrame(const ScriptCommand& c, const std::string& problem);
};

}  // namespace tolvanne::host
