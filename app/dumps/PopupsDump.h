#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tolvanne::host {

// The popup queue: its queue, current, forced-last popup and both candidate lists (each popup
// {"name","id","object"}), whether the launch queue was built and a sequence runs, and the main
// screen's blocked panels with whether they take input; null without a popup controller.
nlohmann::json DumpPopups();

// `popups post-level-up`: the post-level-up sequence starts, as after the level-up popup.
void StartPostLevelUpPopups();

}  // namespace tolvanne::host
