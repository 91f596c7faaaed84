#pragma once
#include <cstdint>
#include <string>

namespace Palvorn::Assets {

// The content of a cached file's ".meta" side file.
struct AssetMetadata {
    std::uint32_t fileVersion = 0;
    std::string mimeType;
    std::string fileExtension;
};

}  // namespace Palvorn::Assets
