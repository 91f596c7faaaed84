#pragma once
#include <cstdint>

namespace tolvanne {

// Failure code of start-up elements, saves and downloads.
enum class ConnectionError : std::int32_t {
    Undefined = 0,
    Internal = 1,
    Connectivity = 2,
    AssetBundleDownloading = 3,
    AssetBundleLoading = 4,
};

// The value's name as it appears in log lines ("Connectivity"); the number for unknown values.
const char* ToString(ConnectionError error);

}  // namespace tolvanne
