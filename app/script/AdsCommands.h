#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "app/script/HostScript.h"

namespace tolvanne::host {

class ScriptRegistry;

// ads, store, "dump ads", "dump store" and "dump iap".
void RegisterAdsCommands(ScriptRegistry& registry);

// `ads ...` and `store ...` on the running game; an empty text when done, else why not.
std::string RunAdsCommand(const ScriptCommand& c);
std::string RunStoreCommand(const ScriptCommand& c);

// The ads client's overlay, fill, cache and requests; the ads layer's switches, caps, window
// start, countdown, last shown time and watching flag; the configurable interstitials' times,
// counts and last name.
nlohmann::json DumpAds();
// The store's kind, products, owned products, purchases (with whether each receipt verifies),
// the waiting purchase and every request.
nlohmann::json DumpStore();
// The purchase layer: the records per product, ProductsInitialized, the restore button's state.
nlohmann::json DumpIap();

}  // namespace tolvanne::host
