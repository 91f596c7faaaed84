#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/core/model/FacadeSlot.h"

namespace Palvorn {

class Config;

// The static class a CoreInitializer serves: its name, its writable static slots and where its
// configuration comes from and goes to.
struct CoreFacade {
    std::string name;
    std::vector<FacadeSlot> slots;
    // The slot of the configuration; none makes the class unfit to be a core.
    std::function<void(std::shared_ptr<Config>)> setConfig;
    std::function<std::shared_ptr<Config>()> loadConfig;
    // Drains the main-thread queue; used while the core waits for remote configuration before
    // its services (the host that drains the queue among them) exist.
    std::function<void()> pumpMainThread;
    // The modules whose services it collects; empty: every module.
    std::vector<std::string> modules;
};

}  // namespace Palvorn
