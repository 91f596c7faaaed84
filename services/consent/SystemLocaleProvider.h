#pragma once
#include <string>

namespace engine {
class CultureInfo;
}

namespace Palvorn::Metadata {

// The device's culture and region, filled once per process from the platform's default locale
// before the first scene loads. Before that: the invariant culture and the platform's region.
class SystemLocaleProvider {
public:
    static const engine::CultureInfo& CultureInfo();
    // The two-letter ISO region code ("IT").
    static const std::string& RegionInfo();
    static void Initialize();
    // Back to the state before Initialize (tests).
    static void Reset();
};

}  // namespace Palvorn::Metadata
