#pragma once
#include <string>

#include "services/bridges/services/FirebaseEventParameter.h"

namespace tolvanne::host {

class ScriptRegistry;

// analytics, remote-config, push, inapp and game-services on the platform stand-ins and services;
// the stand-ins' settings (remote-config set, fail, hold, break-read; push token-fail;
// game-services auto) may run before the game boots.
void RegisterBridgesCommands(ScriptRegistry& registry);

// A script value: "true"/"false" a bool, an integer an int (a long beyond its range), "5u" an
// unsigned, "@secs" a date, a decimal a double, anything else a text.
Palvorn::Firebase::EventParameterValue TypedValue(const std::string& v);

}  // namespace tolvanne::host
