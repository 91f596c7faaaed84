#pragma once
#include "services/assets/AssetsService.h"

// The game's assets service: the publisher's, as it is, in the game's own slot.
class AssetBundleService : public Palvorn::Assets::AssetsService {
public:
    // Registers the assets types and this service (once).
    static void EnsureRegistered();
};
