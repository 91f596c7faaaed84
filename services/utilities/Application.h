#pragma once
#include <string>

namespace Palvorn::Utilities {

// The application's folders as the framework builds paths from them: read from the engine once at
// start-up (CacheRuntimeValues), and on first use when the host has not done so.
class Application {
public:
    static constexpr bool ApplicationIsPlaying = true;
    static constexpr bool IsDevelopmentBuild = false;

    static void CacheRuntimeValues();

    static std::string DataPath();
    static std::string PersistentDataPath();
    static std::string TemporaryCachePath();
    static std::string StreamingAssetsPath();
    static bool IsBatchMode();
};

}  // namespace Palvorn::Utilities
