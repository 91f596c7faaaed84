#pragma once

namespace Palvorn::Assets {

// Registers the assets service, its configuration node and the cache's records (once).
void EnsureAssetsTypesRegistered();

}  // namespace Palvorn::Assets
