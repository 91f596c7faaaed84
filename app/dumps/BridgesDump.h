#pragma once
#include <nlohmann/json.hpp>

namespace tolvanne::host {

// The platform bridges as the stand-ins and the services see them; null parts where a service
// is missing. Tokens are masked; the analytics key never appears.
nlohmann::json DumpAnalytics();
nlohmann::json DumpRemoteConfig();
nlohmann::json DumpPush();
nlohmann::json DumpInApp();
nlohmann::json DumpCrash();
nlohmann::json DumpGameServices();

}  // namespace tolvanne::host
