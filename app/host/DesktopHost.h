#pragma once
#include "app/host/HostOptions.h"

namespace tolvanne::host {

// The game in a desktop window on the real clock; the process exit code.
int RunDesktop(const HostOptions& options);

}  // namespace tolvanne::host
