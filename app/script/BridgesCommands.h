#pragma once
#include <string>

#include "app/script/HostScript.h"
#include "services/bridges/FirebaseEventParameter.h"

namespace tolvanne::host {

// The platform stand-ins' settings (remote-config set, fail, hold, break-read; push token-fail;
// game-services auto); they may run before the game boots.
void ApplyPlatformSetting(const ScriptCommand& c);
// The analytics, remote-config, push, in-app and game-services commands that need the running
// game; an empty text when done, else why not.
std::string RunPlatformCommand(const ScriptCommand& c);
// A script value: "true"/"false" a bool, an integer an int (a long beyond its range), "5u" an
// unsigned, "@secs" a date, a decimal a double, anything else a text.
Palvorn::Firebase::EventParameterValue TypedValue(const std::string& v);

}  // namespace tolvanne::host
