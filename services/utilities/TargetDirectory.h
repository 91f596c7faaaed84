#pragma once
#include <cstdint>

namespace Palvorn::Utilities {

// The base a relative file path is resolved against.
enum class TargetDirectory : std::int32_t {
    Global = 0,              // the path is complete already
    DataPath = 1,            // the read-only package folder
    PersistentDataPath = 2,  // the writable data folder
    Cache = 3,               // the temporary cache folder
    StreamingAssets = 4,     // read-only files shipped with the application
};

}  // namespace Palvorn::Utilities
