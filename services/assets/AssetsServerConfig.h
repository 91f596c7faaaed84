#pragma once
#include <string>

namespace Palvorn::Assets {

// An assets server: its base address (from configuration; nothing is built in).
struct AssetsServerConfig {
    std::string url;
};

}  // namespace Palvorn::Assets
