#pragma once
#include <chrono>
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

// The Unix seconds a date value may hold: the analytics date counts nanoseconds in 64 bits, so
// from 1677 to 2262.
inline constexpr long long kMaxDateSeconds =
    std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::duration::max()).count();
inline constexpr long long kMinDateSeconds =
    std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::duration::min()).count();
// Whether `v` is written as a date ("@" and a whole number); its seconds, and whether they lie in
// that range (a number too long for 64 bits does not).
bool DateOf(const std::string& v, long long& seconds, bool& inRange);

}  // namespace tolvanne::host
