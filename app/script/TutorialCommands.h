#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "app/script/HostScript.h"

namespace tolvanne::host {

class ScriptRegistry;

// tutorial end|debug-step, "dump tutorial" and "dump attribution".
void RegisterTutorialCommands(ScriptRegistry& registry);

// tutorial end | tutorial debug-step [NAME]: the tutorial's two developer tools; with NAME the
// step Tutorial/NAME becomes the developer's step first. An empty text when done, else why not.
std::string RunTutorialCommand(const ScriptCommand& c);

// Both runners' current steps, the completed list, the armed start triggers and the registered
// client, trigger and target ids; null without the tutorial.
nlohmann::json DumpTutorial();
// The attribution client's in-app events, oldest first.
nlohmann::json DumpAttribution();

}  // namespace tolvanne::host
