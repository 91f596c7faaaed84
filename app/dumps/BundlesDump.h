#pragma once
#include <nlohmann/json_fwd.hpp>

#include "app/host/GameHost.h"
#include "app/script/HostScript.h"

namespace tolvanne::host {

// The content bundles: the last successful run's bundles, what they brought (maps, atlases,
// sprite entries), the bundles still loaded, the files of the bundle folder and the in-process
// content server's hidden name and requests.
nlohmann::json DumpBundles(GameHost& game);

// A "content ..." script command on the in-process server; false when there is none.
bool ApplyContent(GameHost& game, const ScriptCommand& command);

}  // namespace tolvanne::host
