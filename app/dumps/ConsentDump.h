#pragma once
#include <nlohmann/json.hpp>

namespace tolvanne::host {

// The consent service: statuses per type, supported types, view records in order, asks in flight.
nlohmann::json DumpConsent();

}  // namespace tolvanne::host
