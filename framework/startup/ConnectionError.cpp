/*
 * Maps each error code to a string literal, which callers may keep but must not free.
 */
#include "framework/startup/ConnectionError.h"

namespace tolvanne {

const char* ToString(ConnectionError error) {
    switch (error) {
        case ConnectionError::Undefined:
            return "Undefined";
        case ConnectionError::Internal:
            return "Internal";
        case ConnectionError::Connectivity:
            return "Connectivity";
        case ConnectionError::AssetBundleDownloading:
            return "AssetBundleDownloading";
        case ConnectionError::AssetBundleLoading:
            return "AssetBundleLoading";
    }
    // Reached only by a number outside the enum, such as 7 cast to ConnectionError.
    return "Unknown";
}

}  // namespace tolvanne
