#pragma once
#include <functional>
#include <string>

#include "services/utilities/Instance.h"

namespace Palvorn {

// A writable static slot of a facade class (such as Core.EngineHost): it receives the service
// whose identifying type equals the slot's type. Setting none empties it.
struct FacadeSlot {
    std::string name;
    const Utilities::Type* type = nullptr;
    std::function<void(const Utilities::Instance&)> set;
};

}  // namespace Palvorn
