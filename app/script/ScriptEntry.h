#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/script/HostScript.h"
#include "app/script/ScriptLine.h"

namespace tolvanne::host {

class ScriptHost;

// One script command: its verb (its leading word or words), how its line is read, what it does on
// the running game and the lines of the README's command table that describe it.
struct ScriptEntry {
    std::string verb;
    // The README's table rows of this command, as written there.
    std::vector<std::string> readme;
    // Fills the command from the line; false once the line has failed (through ScriptLine::Fail).
    std::function<bool(const ScriptLine&, ScriptCommand&)> parse;
    // Runs it; false when the script must stop. Empty for a verb that only words the errors of
    // lines no other entry takes ("dump" before an unknown dump).
    std::function<bool(ScriptHost&, const ScriptCommand&)> run;
    // A setting that holds from the start when the script begins with it, before the game boots:
    // applies the command and says true, or says false for a command that needs the running game.
    std::function<bool(const ScriptCommand&)> applyBeforeBoot;
};

}  // namespace tolvanne::host
